/*
 * Checks email_address::isValid() against a table of addresses, one rule or limit to a row, with
 * the expected answer beside it. The rows go from the part before the at sign through domain
 * labels and bracketed IP literals to the length limits.
 */
#include "support/test_main.h"

#include "toolkit/email_address.h"

class EmailAddressTest : public QObject
{
    Q_OBJECT
private slots:
    void addressesAreCheckedAsTheSignInExpects_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "user@example.com" << true;
        QTest::newRow("single-label domain") << "a@b" << false;
        QTest::newRow("cyrillic") << "иван@почта.рф" << true;
        QTest::newRow("atoms with symbols") << "a.b+c_d!#$%&'*/=?^`{|}~-e@mail.ru" << true;
        QTest::newRow("empty atom") << "a..b@mail.ru" << false;
        QTest::newRow("leading dot") << ".a@mail.ru" << false;
        QTest::newRow("quoted local") << "\"иван петров\"@mail.ru" << true;
        QTest::newRow("unclosed quote") << "\"ivan@mail.ru" << false;
        QTest::newRow("space") << "iv an@mail.ru" << false;
        // Spaces at the end are not trimmed away, so a caller has to trim typed input first.
        QTest::newRow("trailing space") << "ivan@mail.ru " << false;
        QTest::newRow("no at") << "ivan.mail.ru" << false;
        QTest::newRow("two ats") << "a@b@mail.ru" << false;
        QTest::newRow("numeric top label") << "a@mail.123" << false;
        QTest::newRow("hyphen label") << "a@my-school.ru" << true;
        QTest::newRow("label edge hyphen") << "a@-school.ru" << false;
        QTest::newRow("empty label") << "a@mail..ru" << false;
        QTest::newRow("ipv4 literal") << "a@[127.0.0.1]" << true;
        // 300 does not fit in one byte, whose highest value is 255.
        QTest::newRow("bad ipv4 literal") << "a@[300.0.0.1]" << false;
        // The literal is the tag "IPv6:" followed by the address ::1, which is why three colons
        // stand in a row.
        QTest::newRow("ipv6 literal") << "a@[IPv6:::1]" << true;
        QTest::newRow("ipv6 unmarked") << "a@[::1]" << false;
        QTest::newRow("space inside ipv4 literal") << "a@[127.0.0.1 ]" << false;
        QTest::newRow("space before ipv4 literal") << "a@[ 127.0.0.1]" << false;
        QTest::newRow("newline inside ipv4 literal") << "a@[127.0.0.1\n]" << false;
        // The explicit length of 18 keeps the NUL and what follows it in the string; without it
        // the text would end at the NUL and the row would test an unclosed bracket instead.
        QTest::newRow("NUL inside ipv4 literal") << QString::fromUtf8("a@[127.0.0.1\0junk]", 18) << false;
        QTest::newRow("hex part in ipv4 literal") << "a@[0x7f.0.0.1]" << false;
        QTest::newRow("three parts ipv4 literal") << "a@[127.0.1]" << false;
        QTest::newRow("plus sign in ipv4 literal") << "a@[+127.0.0.1]" << false;
        QTest::newRow("space inside ipv6 literal") << "a@[IPv6:::1 ]" << false;
        QTest::newRow("NUL inside ipv6 literal") << QString::fromUtf8("a@[IPv6:::1\0x]", 14) << false;
        QTest::newRow("full ipv6 literal") << "a@[IPv6:2001:db8::8a2e:370:7334]" << true;
        QTest::newRow("local of 64") << QString(64, 'a') + "@mail.ru" << true;
        QTest::newRow("local of 65") << QString(65, 'a') + "@mail.ru" << false;
        // Four labels of 61 with three dots make 247, and ".ru" brings it to 250. The labels stay
        // under the DNS limit of 63, so only the total length is tested.
        const QString domain = QStringList(4, QString(61, 'd')).join('.') + ".ru"; // 250 characters
        // 3 + 1 + 250 = 254, the longest address accepted; one more letter in the next row tips it
        // over.
        QTest::newRow("254 in all") << QString(3, 'a') + "@" + domain << true;
        QTest::newRow("255 in all") << QString(4, 'a') + "@" + domain << false;
    }

    void addressesAreCheckedAsTheSignInExpects()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(email_address::isValid(address), valid);
    }
};

VELORA_TEST_MAIN(EmailAddressTest)
#include "tst_email_address.moc"
