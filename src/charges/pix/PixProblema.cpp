/*
 * Holds the problem a failed request ends in, and reads and writes its JSON. The text carries the
 * members of the schema and its list of violations; RetryAfter lives beside them, outside the JSON
 * in both directions.
 */
#include "charges/pix/PixProblema.h"

#include "charges/pix/PixJson.h"

namespace zorla {

using namespace pixjson;

bool TPkPIXProblema::IsEmpty() const
{
    // A negative RetryAfter means none, so a value of 0 already makes the problem not empty.
    return type.isEmpty() && title.isEmpty() && status == 0 && detail.isEmpty() && correlationId.isEmpty()
        && violacoes.isEmpty() && RetryAfter < 0;
}

QString TPkPIXProblema::AsJSON() const
{
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    if (!type.isEmpty())
        o["type"] = utf8(type);
    if (!title.isEmpty())
        o["title"] = utf8(title);
    if (status != 0)
        o["status"] = status;
    if (!detail.isEmpty())
        o["detail"] = utf8(detail);
    if (!correlationId.isEmpty())
        o["correlationId"] = utf8(correlationId);
    if (!violacoes.isEmpty()) {
        nlohmann::ordered_json lista = nlohmann::ordered_json::array();
        for (const TPkPIXViolacao& v : violacoes) {
            nlohmann::ordered_json item = nlohmann::ordered_json::object();
            if (!v.razao.isEmpty())
                item["razao"] = utf8(v.razao);
            if (!v.propriedade.isEmpty())
                item["propriedade"] = utf8(v.propriedade);
            if (!v.valor.isEmpty())
                item["valor"] = utf8(v.valor);
            // A violation with no text set is still written, as {}, so the count of items is kept.
            lista.push_back(item);
        }
        o["violacoes"] = lista;
    }
    return paraTexto(o);
}

void TPkPIXProblema::setAsJSON(const QByteArray& json)
{
    // Unlike the location schemas, an empty text is not a way to clear the object: objeto raises
    // for it.
    const nlohmann::json o = objeto(json);
    TPkPIXProblema lido;
    lido.type = texto(o, "type").value_or(QString());
    lido.title = texto(o, "title").value_or(QString());
    const std::optional<qint64> s = inteiro(o, "status");
    // Checked before the cast to int: 3000000000 fits the qint64 read but would not survive the
    // narrowing.
    if (s && (*s < std::numeric_limits<int>::min() || *s > std::numeric_limits<int>::max()))
        throw JsonError(QStringLiteral("o membro \"status\" está fora da faixa"));
    lido.status = int(s.value_or(0));
    lido.detail = texto(o, "detail").value_or(QString());
    lido.correlationId = texto(o, "correlationId").value_or(QString());
    if (const nlohmann::json* l = lista(o, "violacoes")) {
        for (const nlohmann::json& item : *l) {
            // A null item raises as well, although a null member counts as absent.
            if (!item.is_object())
                throw JsonError(QStringLiteral("um item de \"violacoes\" não é um objeto"));
            lido.violacoes.append({texto(item, "razao").value_or(QString()),
                                   texto(item, "propriedade").value_or(QString()),
                                   texto(item, "valor").value_or(QString())});
        }
    }
    // Carried over from this object, because the assignment below would otherwise replace it with
    // a new object's value.
    lido.RetryAfter = RetryAfter;
    *this = lido;
}

}  // namespace zorla
