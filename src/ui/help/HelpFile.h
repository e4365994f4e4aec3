#pragma once
// The help file "Help.hlp": one HTML document whose topics each begin with an anchor named
// after the topic's number, <a name="200"></a>, and run up to the next topic's anchor or the
// end of the body. Links to "#300" inside a topic lead to that topic.

#include <QString>

struct THelpTopic {
    bool Found = false;
    QString Title;  // the document's <title>, or empty
    QString Html;   // the topic's part of the document, or the plain message why there is none
};

// Reads the topic from the help file; a missing or unreadable file, or a topic that the file
// does not hold, gives Found false and a message saying so.
THelpTopic ReadHelpTopic(const QString& helpFilePath, int topic);

// The topic's part of a help document already read.
THelpTopic HelpTopicOf(const QString& document, int topic);
