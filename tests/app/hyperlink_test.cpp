// The hyperlink control: what it shows and opens, its colours, and the
// message when the desktop cannot open the address.
#include "app/dialogs/hyperlink.h"
#include "platform/messagebox.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(HyperLink, ShowsItsUrlOrOpensItsText)
{
    shelltest::EnsureShellApp();
    QStringList opened;
    CHyperLink::Opener saved = CHyperLink::UrlOpener();
    // The opener is a shared static, so it is swapped for one that records each address and
    // reports success; it is put back at the end so later tests get the saved opener.
    CHyperLink::UrlOpener() = [&](const QString& url) {
        opened << url;
        return true;
    };
    // A link built without text shows the address given to SetURL as its text.
    CHyperLink empty;
    empty.SetURL(QStringLiteral("https://example.org/a"));
    EXPECT_EQ(empty.text(), QStringLiteral("https://example.org/a"));
    CHyperLink bare(QStringLiteral("https://example.org/b"));
    EXPECT_EQ(bare.GetURL(), QStringLiteral("https://example.org/b"));
    bare.show();
    // Unvisited it is drawn in (0, 0, 238); a click whose open succeeds marks it visited and turns
    // it (85, 26, 139).
    EXPECT_EQ(bare.CurrentColour(), QColor(0, 0, 238));
    QTest::mouseClick(&bare, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org/b")});
    EXPECT_TRUE(bare.GetVisited());
    EXPECT_EQ(bare.CurrentColour(), QColor(85, 26, 139));
    EXPECT_TRUE(bare.font().underline());
    EXPECT_EQ(bare.toolTip(), QStringLiteral("https://example.org/b"));
    CHyperLink::UrlOpener() = saved;
}

TEST(HyperLink, FailureIsReported)
{
    shelltest::EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    CHyperLink::Opener saved = CHyperLink::UrlOpener();
    // Every open fails here, so the click must leave the link unvisited and show exactly one
    // message.
    CHyperLink::UrlOpener() = [](const QString&) { return false; };
    CHyperLink link(QStringLiteral("mailto:nobody"));
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(link.GetVisited());
    ASSERT_EQ(messages.shown.size(), 1u);
    // rfind from position 0 only matches at the start, so this checks the message begins with that
    // prefix.
    EXPECT_EQ(messages.shown[0].text.rfind("Unable to open hyperlink:\n\nThere is no application associated", 0), 0u);
    // An unlisted code such as 99 is named as unknown with its number, while code 2 has its own
    // wording.
    EXPECT_TRUE(HyperlinkErrorText(99).endsWith(QStringLiteral("Unknown Error (99) occurred.")));
    EXPECT_TRUE(HyperlinkErrorText(2).endsWith(QStringLiteral("The specified file was not found.")));
    CHyperLink::UrlOpener() = saved;
}
