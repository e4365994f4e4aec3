#pragma once
// The application object. An exception that escapes an event handler must not unwind through
// Qt's event loop: notify catches it, hands it to the error context as an unhandled error,
// and the loop goes on with the next event.

#include <QApplication>

class TMosavelApplication : public QApplication {
    Q_OBJECT

public:
    TMosavelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The message reported for a TRaisedErr that no function trapped; the context shows its origin.
inline constexpr const char* EscapedRaisedErrMessage = "Exception of class TRaisedErr.";
