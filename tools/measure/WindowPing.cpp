// Asks a window on the X display, every few milliseconds, to answer a ping, and writes when
// each ping went and when its answer came: the longest a ping waits is the longest the
// window's thread was kept from its events (a window manager's "not responding" test, the
// _NET_WM_PING message: a Qt program answers it from its event loop, not from its reader
// thread). Times are CLOCK_MONOTONIC seconds, the clock of Python's time.monotonic(), so
// that a script can set them against the moments it did something.
//
//   WindowPing [--interval-ms N] [--seconds S] (--window ID | --wait-for NAME) [--pixel X,Y]
//
// --window pings the window with that id; --wait-for waits for a top-level window whose name
// contains NAME to be mapped, writes "mapped <time>" and pings it from then on. --pixel
// watches one pixel of the window (in its coordinates) from the moment it is mapped and
// writes "painted <time>" once it is no longer black (the server's empty background: run the
// server with -br), the first paint. The pings stop after S seconds (default 10) or at
// SIGTERM or SIGINT; then one line "ping <sent> <answered>" per ping follows (answered -1
// for none).
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
std::atomic<bool> Stop{false};

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::string WindowName(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t netName, xcb_atom_t utf8)
{
    const xcb_atom_t wmName = XCB_ATOM_WM_NAME, latin1 = XCB_ATOM_STRING;
    for (const auto& [property, type] : {std::pair{netName, utf8}, std::pair{wmName, latin1}}) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr);
        std::string name;
        if (reply)
            name.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
        if (!name.empty())
            return name;
    }
    return {};
}

bool PixelIsPainted(xcb_connection_t* connection, xcb_window_t window, int x, int y)
{
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x), int16_t(y), 1, 1, ~0u),
        nullptr);
    bool painted = false;
    if (reply) {
        const uint8_t* data = xcb_get_image_data(reply);
        const int length = xcb_get_image_data_length(reply);
        for (int i = 0; i < length && i < 3; ++i)
            painted = painted || data[i] != 0;
    }
    std::free(reply);
    return painted;
}
}  // namespace

int main(int argc, char** argv)
{
    double intervalMs = 5, seconds = 10;
    xcb_window_t target = XCB_WINDOW_NONE;
    std::string waitFor;
    int pixelX = -1, pixelY = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--interval-ms")
            intervalMs = std::atof(argv[i + 1]);
        else if (option == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (option == "--window")
            target = xcb_window_t(std::strtoul(argv[i + 1], nullptr, 0));
        else if (option == "--wait-for")
            waitFor = argv[i + 1];
        else if (option == "--pixel")
            std::sscanf(argv[i + 1], "%d,%d", &pixelX, &pixelY);
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (target == XCB_WINDOW_NONE && waitFor.empty()) {
        std::fprintf(stderr, "usage: %s [--interval-ms N] [--seconds S] (--window ID | --wait-for NAME) "
                             "[--pixel X,Y]\n", argv[0]);
        return 2;
    }
    std::signal(SIGTERM, [](int) { Stop = true; });
    std::signal(SIGINT, [](int) { Stop = true; });

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");
    const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    // The answers go to the root window, for clients that watch its structure; so do the maps
    // of new top-level windows.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    if (target == XCB_WINDOW_NONE) {
        const double deadline = Now() + 60;
        while (target == XCB_WINDOW_NONE && !Stop && Now() < deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection);
            if (!event) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            // A window manager maps the program's window inside a frame of its own: the
            // frames' children are watched too.
            if ((event->response_type & 0x7f) == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                const uint32_t children = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
                xcb_change_window_attributes(connection, created->window, XCB_CW_EVENT_MASK, &children);
                xcb_flush(connection);
            }
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (WindowName(connection, mapped->window, netName, utf8).find(waitFor) != std::string::npos) {
                    target = mapped->window;
                    std::printf("mapped %.6f\n", Now());
                }
            }
            std::free(event);
        }
        if (target == XCB_WINDOW_NONE) {
            std::fprintf(stderr, "no window named %s was mapped\n", waitFor.c_str());
            return 1;
        }
    }

    struct TPing {
        double Sent = 0, Answered = -1;
    };
    const size_t most = size_t(seconds * 1000 / intervalMs) + 2;
    std::vector<TPing> pings(most);
    std::atomic<size_t> sent{0};
    std::mutex sending;  // the sender and the pixel watch share the connection's requests
    double painted = -1;
    const double started = Now();

    std::thread sender([&] {
        const auto interval = std::chrono::duration<double, std::milli>(intervalMs);
        auto next = std::chrono::steady_clock::now();
        while (!Stop && sent < most && Now() - started < seconds) {
            const size_t number = sent;
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = target;
            message.type = protocols;
            message.data.data32[0] = ping;
            message.data.data32[1] = uint32_t(number + 1);  // the "time" the answer carries back
            message.data.data32[2] = target;
            {
                std::lock_guard lock(sending);
                pings[number].Sent = Now();
                xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
                xcb_flush(connection);
            }
            sent = number + 1;
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval);
            std::this_thread::sleep_until(next);
        }
        Stop = true;
    });
    std::thread pixelWatch([&] {
        while (pixelX >= 0 && !Stop && painted < 0) {
            bool yes;
            {
                std::lock_guard lock(sending);
                yes = PixelIsPainted(connection, target, pixelX, pixelY);
            }
            if (yes)
                painted = Now();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });

    while (!Stop || Now() - started < seconds + 0.5) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection))
                break;
            // A last answer may still come once the pings have stopped.
            if (Stop && Now() > pings[sent > 0 ? sent - 1 : 0].Sent + 1)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* answer = reinterpret_cast<xcb_client_message_event_t*>(event);
            const size_t number = answer->data.data32[1];
            if (answer->type == protocols && answer->data.data32[0] == ping && number >= 1 && number <= sent &&
                pings[number - 1].Answered < 0)
                pings[number - 1].Answered = Now();
        }
        std::free(event);
    }
    Stop = true;
    sender.join();
    pixelWatch.join();
    if (painted >= 0)
        std::printf("painted %.6f\n", painted);
    for (size_t i = 0; i < sent; ++i)
        std::printf("ping %.6f %.6f\n", pings[i].Sent, pings[i].Answered);
    xcb_disconnect(connection);
    return 0;
}
