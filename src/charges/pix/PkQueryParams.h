#pragma once
// Query texts of the PIX requests: the percent-encoding of one URL element and the query-parameter list.
//
// Encoding works on the text's UTF-8 bytes (the PIX API's encoding): letters, digits and ! $ ' ( ) * , - . _ ~
// stay; every other byte (0x00-0x20, 0x7F-0xFF and " % < > [ \ ] ^ ` { | } # & + / : ; = ? @) becomes "%"
// and two upper-case hex digits. Decoding turns each "%" followed by two hex digits (either case) back into
// its byte, leaves any other "%" and "+" as they stand, and reads the bytes as UTF-8.
//
// TPkQueryParams is a list of "name=value" lines. AsURL reads as the query text: each line whose name (the
// text before its first "=") is not empty, as the encoded name, "=" and the encoded value, joined by "&";
// a line without "=" is left out. Writing AsURL empties the list, trims the text, drops one leading "?",
// splits it at every "&" and each piece at its first "=", decodes name and value apart, and adds the line
// "name=value" (a piece without "=" as the decoded piece). So "%26" or "%3D" inside a value stay in the value.

#include <QString>
#include <QStringList>

namespace zorla {

QString CodificarURL(const QString& elemento);
QString DecodificarURL(const QString& texto);

class TPkQueryParams : public QStringList {
public:
    using QStringList::QStringList;

    QString AsURL() const;
    void setAsURL(const QString& texto);
};

}  // namespace zorla
