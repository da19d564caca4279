/*
 * Checks looksLikeEmailAddress against texts it must accept and texts it must refuse, such as ones
 * with missing parts, a space, a doubled @ or a line break before or after the address.
 */
#include "framework/text/email_address.h"

#include <gtest/gtest.h>

using qm::looksLikeEmailAddress;

TEST(EmailAddress, TheWholeTextMustBeOneAddress)
{
    for (const char* text : {"ana@demo.test", "a.b+c@sub.example.org", "x@y.z"})
        EXPECT_TRUE(looksLikeEmailAddress(QString::fromUtf8(text))) << text;
    // A final newline used to pass: `$` also matches before it.
    for (const char* text : {"", "ana", "ana@demo", "@demo.test", "ana@@demo.test", "ana @demo.test",
                             "ana@demo.test\n", "ana@demo.test\nmallory@evil.test", "\nana@demo.test"})
        EXPECT_FALSE(looksLikeEmailAddress(QString::fromUtf8(text))) << text;
}
