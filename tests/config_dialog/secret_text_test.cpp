// Wiping passwords held in QStrings: the whole buffer of a string that owns
// it, the characters an edit left past either end included; a buffer shared
// with another string is left to that string.
#include "config_dialog/secret_text.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>

namespace ostrell {
namespace {

TEST(WipeQString, ZeroesTheWholeBufferOfAnOwnedString)
{
    QString password = QString::fromLatin1("xx-s3cret-password");
    // As backspacing and cutting do: the removed characters stay in the buffer.
    password.remove(0, 3);
    password.chop(9);
    ASSERT_EQ(password, QStringLiteral("s3cret"));
    const QString::DataPointer& data = password.data_ptr();
    const char16_t* const start = data.data() - data.freeSpaceAtBegin();
    const qsizetype length = data.freeSpaceAtBegin() + data.size + data.freeSpaceAtEnd();
    ASSERT_GE(length, 18);

    WipeQString(password);

    EXPECT_TRUE(password.isEmpty());
    EXPECT_TRUE(std::all_of(start, start + length, [](char16_t c) { return c == u'\0'; }));
}

TEST(WipeQString, LeavesASharedBufferToItsOtherHolder)
{
    QString password = QString::fromLatin1("s3cret");
    const QString other = password;
    QString literal = QStringLiteral("ruvek");

    WipeQString(password);
    WipeQString(literal);

    EXPECT_TRUE(password.isEmpty());
    EXPECT_TRUE(literal.isEmpty());
    EXPECT_EQ(other, QStringLiteral("s3cret"));
}

TEST(WipeEditText, EmptiesTheEdit)
{
    QLineEdit edit;
    edit.setEchoMode(QLineEdit::Password);
    edit.setText(QString::fromLatin1("s3cret"));
    WipeEditText(&edit);
    EXPECT_TRUE(edit.text().isEmpty());
}

} // namespace
} // namespace ostrell

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
