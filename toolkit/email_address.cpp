/*
 * Judges by form alone whether a text is an email address; nothing is looked up. isValid splits it
 * at the last @ and has the local part and the domain checked separately. The domain may be an IP
 * address in brackets or a list of labels between dots. Lengths are counted in UTF-16 units.
 */
#include "toolkit/email_address.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>

namespace email_address {

namespace {

bool isAtomChar(QChar c)
{
    // Accepts letters and digits of any script, not only ASCII.
    if (c.isLetterOrNumber())
        return true;
    return QStringLiteral("!#$%&'*+-/=?^_`{|}~").contains(c);
}

bool isValidLocal(const QString &local)
{
    if (local.isEmpty() || local.size() > 64)
        return false;
    if (local.startsWith(QLatin1Char('"'))) {
        if (local.size() < 2 || !local.endsWith(QLatin1Char('"')))
            return false;
        for (qsizetype i = 1; i < local.size() - 1; ++i) {
            const QChar c = local.at(i);
            if (c == QLatin1Char('\\')) {
                // Skips the escaped character, which must come before the closing quote: in "a\"
                // the backslash would escape that quote, so the text is refused.
                if (++i >= local.size() - 1)
                    return false;
                continue;
            }
            if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
                return false;
        }
        return true;
    }
    const QStringList atoms = local.split(QLatin1Char('.'));
    for (const QString &atom : atoms) {
        // An empty atom means a dot at the start or end, or two in a row as in a..b.
        if (atom.isEmpty())
            return false;
        for (const QChar c : atom)
            if (!isAtomChar(c))
                return false;
    }
    return true;
}

bool isValidLabel(const QString &label)
{
    if (label.isEmpty() || label.size() > 63)
        return false;
    if (label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : label)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
            return false;
    return true;
}

bool isValidDomain(const QString &domain)
{
    if (domain.startsWith(QLatin1Char('[')) && domain.endsWith(QLatin1Char(']'))) {
        // QHostAddress trims white space, stops at NUL and reads "0x7f": check the text first.
        static const QRegularExpression ipv4(QStringLiteral("\\A([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\z"));
        static const QRegularExpression ipv6(QStringLiteral("\\A[0-9A-Fa-f:.]+\\z"));
        const QString literal = domain.mid(1, domain.size() - 2);
        QHostAddress address;
        if (literal.startsWith(QLatin1String("IPv6:"), Qt::CaseInsensitive)) {
            const QString text = literal.mid(5);
            return ipv6.match(text).hasMatch() && address.setAddress(text)
                && address.protocol() == QAbstractSocket::IPv6Protocol;
        }
        const QRegularExpressionMatch parts = ipv4.match(literal);
        if (!parts.hasMatch())
            return false;
        for (int i = 1; i <= 4; ++i)
            if (parts.captured(i).toInt() > 255)
                return false;
        return true;
    }
    const QStringList labels = domain.split(QLatin1Char('.'));
    // A single name such as localhost is refused.
    if (labels.size() < 2)
        return false;
    for (const QString &label : labels)
        if (!isValidLabel(label))
            return false;
    const QString &last = labels.last();
    bool allDigits = true;
    for (const QChar c : last)
        allDigits = allDigits && c.isDigit();
    return !allDigits;
}

} // namespace

bool isValid(const QString &address)
{
    if (address.isEmpty() || address.size() > 254)
        return false;
    // A quoted local part may itself contain an @, as in "a@b"@example.org, so the last one
    // separates.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    // Covers a missing @ (-1) as well as an empty part on either side.
    if (at <= 0 || at == address.size() - 1)
        return false;
    return isValidLocal(address.left(at)) && isValidDomain(address.mid(at + 1));
}

} // namespace email_address
