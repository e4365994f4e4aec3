/*
 * Cuts one numbered topic out of an HTML help document. ReadHelpTopic reads the whole file anew at
 * each call and passes its text to HelpTopicOf, which looks for the topic's anchor. An unreadable
 * file or an unknown topic yields an HTML message in place of the text, and Found is not set.
 */
#include "ui/help/HelpFile.h"

#include <QFile>
#include <QRegularExpression>

namespace {
// Matches only an empty anchor whose sole attribute is a number in double quotes, so ordinary
// links never split a topic.
const QRegularExpression TopicAnchor(R"re(<a\s+name\s*=\s*"(\d+)"\s*>\s*</a>)re",
                                     QRegularExpression::CaseInsensitiveOption);
const QRegularExpression TitleElement(R"(<title>(.*?)</title>)",
                                      QRegularExpression::CaseInsensitiveOption |
                                          QRegularExpression::DotMatchesEverythingOption);
const QRegularExpression BodyEnd(R"(</body\s*>)", QRegularExpression::CaseInsensitiveOption);

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}
}  // namespace

THelpTopic HelpTopicOf(const QString& document, int topic)
{
    THelpTopic result;
    if (const auto title = TitleElement.match(document); title.hasMatch())
        result.Title = title.captured(1).trimmed();

    const QString wanted = QString::number(topic);
    auto anchors = TopicAnchor.globalMatch(document);
    while (anchors.hasNext()) {
        const auto anchor = anchors.next();
        // Compared as text: an anchor "07" is not topic 7.
        if (anchor.captured(1) != wanted)
            continue;
        // With anchors 100 and 110, topic 100 is what lies between them; the last topic stops at
        // the body's end tag, or failing that at the document's end.
        qsizetype end = document.size();
        if (const auto next = TopicAnchor.match(document, anchor.capturedEnd()); next.hasMatch())
            end = next.capturedStart();
        else if (const auto bodyEnd = BodyEnd.match(document, anchor.capturedEnd()); bodyEnd.hasMatch())
            end = bodyEnd.capturedStart();
        result.Found = true;
        result.Html = document.mid(anchor.capturedEnd(), end - anchor.capturedEnd()).trimmed();
        return result;
    }
    result.Html = "<p>There is no help topic " + wanted + " in the help file.</p>";
    return result;
}

THelpTopic ReadHelpTopic(const QString& helpFilePath, int topic)
{
    QFile file(helpFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        THelpTopic missing;
        missing.Html = "<p>The help file \"" + Escaped(helpFilePath) + "\" can not be found or read, so the help for topic " +
                       QString::number(topic) + " can not be shown.</p>";
        return missing;
    }
    return HelpTopicOf(QString::fromUtf8(file.readAll()), topic);
}
