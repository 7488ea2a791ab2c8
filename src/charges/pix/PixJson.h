#pragma once
// Reading and writing the PIX API's JSON (UTF-8, RFC 8259) for its schema objects, with nlohmann-json.
//
// A JSON text the schemas read must be one object; a member of a known name must have its own JSON type
// (null counts as absent) and unknown members are ignored. Anything else raises JsonError: a text that is
// not JSON, not an object, nested deeper than ProfundidadeMaxima, or a member of the wrong type. Its message
// says where and what went wrong ("o texto acaba no byte 57, antes do fim do JSON", "caractere inesperado no
// byte 12", "o membro \"status\" não é um texto") and never quotes the text: an answer holds a payer's data. The
// schemas write their members in a fixed order (ordered_json), so that a schema's JSON text is stable.

#include "charges/pix/JsonError.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace zorla {

namespace pixjson {

constexpr int ProfundidadeMaxima = 64;

// The object of a JSON text; raises JsonError.
nlohmann::json objeto(const QByteArray& texto);

// A member's value when present and not null; JsonError when it has another type.
std::optional<QString> texto(const nlohmann::json& o, const char* nome);
std::optional<qint64> inteiro(const nlohmann::json& o, const char* nome);
const nlohmann::json* lista(const nlohmann::json& o, const char* nome);

QString paraTexto(const nlohmann::ordered_json& o);
inline std::string utf8(const QString& s) { return s.toStdString(); }

// RFC 3339 date-times ("2020-03-11T16:53:47.123-03:00", "...Z"): read as the workstation's local time, kept as
// a reading (platform/DateTime.h); written back with the local offset of that moment. Fractions of a
// second beyond the millisecond are dropped. A text in another form raises JsonError.
QDateTime lerDataHora(const QString& rfc3339);
QString escreverDataHora(const QDateTime& leitura);

}  // namespace pixjson

}  // namespace zorla
