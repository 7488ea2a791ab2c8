// Edit masks of the original's syntax: the Qt input mask they become and the value a filled text stands for.
#include "platform/PlatformText.h"
#include "platform/ui/EditMask.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using zorla::ui::EditMask;

namespace {

struct MaskCase {
    const char* mask;
    const char* qtMask;
    const char* shown;  // the line edit's displayText()
    const char* value;  // nullptr: refused
};

const MaskCase kCases[] = {
    // '9' is optional in the original, '0' required; Qt's are the other way round.
    {"99-9999;0;_", "00-0000;_", "12-3456", "123456"},
    {"99-9999;0;_", "00-0000;_", "1_-____", "1"},
    {"99-9999;0;_", "00-0000;_", "__-____", ""},
    {"000.000-00;1;_", "999.999-99;_", "123.456-78", "123.456-78"},
    {"000.000-00;1;_", "999.999-99;_", "123.___-__", nullptr},
    {"000.000-00;1;_", "999.999-99;_", "___.___-__", ""},
    {"99/99;1;_", "00/00;_", "1_/2_", "1 /2 "},
    // Letters, alphanumerics, any character; case switches.
    {">LL-0000;1;_", ">AA-9999;_", "AB-1234", "AB-1234"},
    {"ll;0;_", "aa;_", "a_", "a"},
    {"<>AAaa;0; ", "!NNnn; ", "a1  ", "a1"},
    {"<CCcc;0;*", "<XXxx;*", "ab**", "ab"},
    // Literals: escaped where Qt would read them as mask characters; the date and time separators.
    {"\\X-cc;0;*", "\\X-xx;*", "X-ab", "ab"},
    {"(999) 9999;1;_", "(000) 0000;_", "(011) 1234", "(011) 1234"},
    {"!99/99/0000;1;_", "00/00/9999;_", "01/02/2024", "01/02/2024"},
    {"00:00", "99:99;_", "12:30", "12:30"},
    {"#999;0;_", "#000;_", "-12_", "-12"},
    {"_00", " 99;_", " 12", " 12"},
};

TEST(EditMaskTest, TranslatesAndReadsValues)
{
    for (const MaskCase& c : kCases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.shown);
        const EditMask mask(QString::fromUtf8(c.mask));
        EXPECT_EQ(mask.inputMask(), QString::fromUtf8(c.qtMask));
        if (c.value) {
            EXPECT_EQ(mask.value(QString::fromUtf8(c.shown)), QString::fromUtf8(c.value));
        } else {
            try {
                mask.value(QString::fromUtf8(c.shown));
                ADD_FAILURE() << "accepted";
            } catch (const zorla::Error& e) {
                EXPECT_EQ(e.message(), zorla::platformText(zorla::PlatformMsg::InvalidMaskedInput));
            }
        }
        // Qt takes the translation: an empty line edit shows one blank per position.
        QLineEdit edit;
        edit.setInputMask(mask.inputMask());
        EXPECT_EQ(edit.inputMask().section(u';', 0, 0), mask.inputMask().section(u';', 0, 0));
    }
}

TEST(EditMaskTest, OptionsAndNoMask)
{
    EXPECT_TRUE(EditMask().isEmpty());
    EXPECT_TRUE(EditMask("").isEmpty());
    EXPECT_EQ(EditMask("").inputMask(), "");
    EXPECT_EQ(EditMask("").value("abc"), "abc");

    const EditMask defaults("999");
    EXPECT_TRUE(defaults.saveLiterals());
    EXPECT_EQ(defaults.blank(), u'_');
    const EditMask options("999;0;#");
    EXPECT_FALSE(options.saveLiterals());
    EXPECT_EQ(options.blank(), u'#');

    // A stored value without literals goes back into the line edit as it is.
    QLineEdit edit;
    edit.setInputMask(EditMask("99-9999;0;_").inputMask());
    edit.setText("123456");
    EXPECT_EQ(edit.displayText(), "12-3456");
}

}  // namespace
