/*
 * Cuts a code into fields of tag, length and value, then checks them rule by rule and returns one
 * text for each breach it finds. The same splitter runs over the whole code and over the values of
 * templates 26 and 62. If the whole code does not split, the check ends there; a template that
 * does not split is noted and the remaining rules still run. The caller says whether the code
 * should be dynamic and carry an amount, since the same text can be right for one case and wrong
 * for another. No state is kept between calls.
 */
#pragma once
// A reader of BR Code texts written for the tests, apart from the builder: it walks the EMV fields and
// lists every rule of the PIX BR Code layout that a text breaks. Its CRC is its own, too.

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace pixtest {

struct Campos {
    QStringList tags;             // top-level tags in the order found
    QMap<QString, QString> valor; // top-level values by tag
    QMap<QString, QString> conta; // fields of template 26 by tag
    QMap<QString, QString> extra; // fields of template 62 by tag
};

// CRC-16 with start value FFFF and polynomial 1021, highest bit first and no final inversion. The
// text "123456789" gives 29B1.
inline quint16 crcDoTeste(const QByteArray& bytes)
{
    quint16 crc = 0xFFFF;
    for (unsigned char b : bytes)
        for (int i = 7; i >= 0; --i) {
            const bool topo = ((crc >> 15) & 1) != ((b >> i) & 1);
            crc = quint16(crc << 1);
            if (topo)
                crc ^= 0x1021;
        }
    return crc;
}

// Splits a run of fields; an error text when it does not split cleanly.
inline std::optional<QString> dividir(const QString& texto, QStringList& tags, QMap<QString, QString>& valores)
{
    qsizetype i = 0;
    // Each turn takes two characters of tag, two of length and then the value. In "000201" the tag
    // is 00, the length 2 and the value 01, and i moves from 0 to 6. An empty text gives no fields
    // and no error.
    while (i < texto.size()) {
        if (i + 4 > texto.size())
            return QStringLiteral("field header cut at %1").arg(i);
        const QString tag = texto.mid(i, 2);
        bool ok1 = false, ok2 = false;
        // Converted only to see that it is a number; the tag stays text, so "00" keeps its zeros.
        tag.toInt(&ok1);
        const int n = texto.mid(i + 2, 2).toInt(&ok2);
        if (!ok1 || !ok2 || tag.size() != 2)
            return QStringLiteral("bad tag or length at %1: %2").arg(i).arg(texto.mid(i, 4));
        // Checked first because mid() would quietly return a shorter value.
        if (i + 4 + n > texto.size())
            return QStringLiteral("field %1 longer than the text").arg(tag);
        // insert() would replace the first value, and the repetition would go unseen.
        if (valores.contains(tag))
            return QStringLiteral("field %1 twice").arg(tag);
        tags << tag;
        valores.insert(tag, texto.mid(i + 4, n));
        i += 4 + n;
    }
    return std::nullopt;
}

struct Esperado {
    bool dinamico = false;
    bool comValor = false;
};

// Every broken rule, empty for a sound code.
inline QStringList problemasEMV(const QString& codigo, const Esperado& esperado, Campos* saida = nullptr)
{
    QStringList p;
    for (QChar c : codigo)
        if (c.unicode() > 0x7E)
            p << QStringLiteral("non-ASCII character");
    Campos c;
    if (auto erro = dividir(codigo, c.tags, c.valor))
        return p << *erro;
    // Strictly rising order is required. Comparing as text is enough, since every tag has two
    // characters.
    for (int i = 1; i < c.tags.size(); ++i)
        if (c.tags[i - 1] >= c.tags[i])
            p << QStringLiteral("tags out of order: %1 before %2").arg(c.tags[i - 1], c.tags[i]);
    if (c.tags.value(0) != QLatin1String("00") || c.valor.value(QStringLiteral("00")) != QLatin1String("01"))
        p << QStringLiteral("00 is not first or not 01");
    // Compares what is expected with whether 01 holds 12. A static code with 01 set to 11 passes
    // here and is caught by the next check.
    if (esperado.dinamico != (c.valor.value(QStringLiteral("01")) == QLatin1String("12")))
        p << QStringLiteral("01 is %1").arg(c.valor.value(QStringLiteral("01"), QStringLiteral("absent")));
    if (!esperado.dinamico && c.valor.contains(QStringLiteral("01")))
        p << QStringLiteral("01 in a static code");

    QStringList subTags;
    // An absent 26 reads as empty text, which splits without error; the checks on its contents
    // then report it.
    if (auto erro = dividir(c.valor.value(QStringLiteral("26")), subTags, c.conta))
        p << QStringLiteral("26: ") + *erro;
    if (subTags.value(0) != QLatin1String("00")
        || c.conta.value(QStringLiteral("00")).compare(QLatin1String("br.gov.bcb.pix"), Qt::CaseInsensitive) != 0)
        p << QStringLiteral("26 without its GUI first");
    // A dynamic code carries its URL in 25, a static one its key in 01. Either must come right
    // after the GUI, and only a static code may add 02.
    const QString chaveOuUrl = esperado.dinamico ? QStringLiteral("25") : QStringLiteral("01");
    if (subTags.value(1) != chaveOuUrl || c.conta.value(chaveOuUrl).isEmpty())
        p << QStringLiteral("26 without %1 after the GUI").arg(chaveOuUrl);
    for (const QString& t : subTags)
        if (t != QLatin1String("00") && t != chaveOuUrl && !(t == QLatin1String("02") && !esperado.dinamico))
            p << QStringLiteral("26 holds %1").arg(t);

    if (c.valor.value(QStringLiteral("52")) != QLatin1String("0000"))
        p << QStringLiteral("52 is not 0000");
    if (c.valor.value(QStringLiteral("53")) != QLatin1String("986"))
        p << QStringLiteral("53 is not 986");
    if (esperado.comValor != c.valor.contains(QStringLiteral("54")))
        p << QStringLiteral("54 present: %1").arg(c.valor.contains(QStringLiteral("54")));
    if (c.valor.contains(QStringLiteral("54"))) {
        const QString v = c.valor.value(QStringLiteral("54"));
        const qsizetype ponto = v.indexOf(QLatin1Char('.'));
        // The point may not come first and must leave exactly two digits: in "10.50" it is at 2
        // and the size is 5, so 5 - 2 = 3. Without a point indexOf gives -1 and the check fails.
        bool ok = ponto > 0 && v.size() - ponto == 3;
        for (qsizetype i = 0; ok && i < v.size(); ++i)
            ok = i == ponto || v.at(i).isDigit();
        if (!ok || v.toDouble() <= 0)
            p << QStringLiteral("54 is not a positive amount with two decimals: ") + v;
    }
    if (c.valor.value(QStringLiteral("58")) != QLatin1String("BR"))
        p << QStringLiteral("58 is not BR");
    const QString nome = c.valor.value(QStringLiteral("59"));
    if (nome.isEmpty() || nome.size() > 25)
        p << QStringLiteral("59 empty or longer than 25");
    const QString cidade = c.valor.value(QStringLiteral("60"));
    if (cidade.isEmpty() || cidade.size() > 15)
        p << QStringLiteral("60 empty or longer than 15");

    QStringList extraTags;
    if (auto erro = dividir(c.valor.value(QStringLiteral("62")), extraTags, c.extra))
        p << QStringLiteral("62: ") + *erro;
    if (c.extra.value(QStringLiteral("05")).isEmpty())
        p << QStringLiteral("62 without 05");

    if (c.tags.value(c.tags.size() - 1) != QLatin1String("63") || !codigo.endsWith(c.valor.value(QStringLiteral("63"))))
        p << QStringLiteral("63 is not last");
    // The sum covers everything but its own four digits, including the tag and length "6304"
    // before them. It is padded with zeros and in capitals, so AB becomes 00AB.
    const QString crc = QStringLiteral("%1").arg(crcDoTeste(codigo.left(codigo.size() - 4).toLatin1()), 4, 16, QLatin1Char('0')).toUpper();
    if (c.valor.value(QStringLiteral("63")) != crc)
        p << QStringLiteral("CRC %1, expected %2").arg(c.valor.value(QStringLiteral("63")), crc);
    for (const QString& t : c.tags)
        if (!QStringList{"00", "01", "26", "52", "53", "54", "58", "59", "60", "61", "62", "63"}.contains(t))
            p << QStringLiteral("unexpected tag ") + t;
    // Filled even when rules are broken, but left untouched when the whole code did not split.
    if (saida)
        *saida = c;
    return p;
}

}  // namespace pixtest
