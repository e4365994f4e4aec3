/*
 * Compares two user texts to recognise this user's own processes.
 */
#include "platform/LocalConnection.h"

bool IsPeerOfThisUser(std::intptr_t connection, TConnectionEnd other)
{
    const std::string peer = GetConnectionPeerUser(connection, other);
    // An empty peer is unknown, so it never matches.
    return !peer.empty() && peer == GetThisUser();
}
