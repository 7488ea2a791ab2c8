/*
 * Parses a JSON text into an object, reads its members by type, and converts date-times between
 * RFC 3339 and local readings. A schema first calls objeto on the whole text, then texto, inteiro
 * or lista for each member; an absent or null member gives an empty result, and a wrong type ends
 * in tipoErrado. Writing goes the other way, through paraTexto.
 */
#include "charges/pix/PixJson.h"

#include "platform/DateTime.h"

#include <QRegularExpression>

namespace zorla::pixjson {

using nlohmann::json;

nlohmann::json objeto(const QByteArray& texto)
{
    json j;
    try {
        // Deep nesting is refused while reading, before it can cost the stack anything.
        const json::parser_callback_t profundidade = [](int depth, json::parse_event_t, json&) {
            if (depth > ProfundidadeMaxima)
                throw JsonError(QStringLiteral("aninhamento acima de %1 níveis").arg(ProfundidadeMaxima));
            return true;
        };
        // The two flags make the parser throw on an error, which the clauses below rely on, and
        // treat comments in the text as errors.
        j = json::parse(texto.constData(), texto.constData() + texto.size(), profundidade, true, false);
    } catch (const json::parse_error& e) {
        // Where and what, never the reader's own words: they quote the text read last, which holds the answer's
        // data (a payer's name, a CPF).
        if (texto.isEmpty())
            throw JsonError(QStringLiteral("o texto está vazio"));
        // The parser counts bytes from 1 and the end of the text as one more: a text of 57 bytes
        // cut short gives 58, which is above its size.
        if (e.byte > std::size_t(texto.size()))
            throw JsonError(QStringLiteral("o texto acaba no byte %1, antes do fim do JSON").arg(texto.size()));
        throw JsonError(QStringLiteral("%1 no byte %2")
                            .arg(e.id == 102 || e.id == 103 ? QStringLiteral("escape \\u inválido")
                                                            : QStringLiteral("caractere inesperado"))
                            .arg(qulonglong(e.byte)));
    } catch (const json::exception&) {
        throw JsonError(QStringLiteral("o texto não se lê como JSON"));
    }
    // A list or a bare number is valid JSON but stops here.
    if (!j.is_object())
        throw JsonError(QStringLiteral("o texto não é um objeto JSON"));
    return j;
}

namespace {

// The pointer leads into o and is good only while o lives unchanged.
const json* membro(const json& o, const char* nome)
{
    const auto it = o.find(nome);
    if (it == o.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Being noreturn, it lets inteiro end in this call without a return value.
[[noreturn]] void tipoErrado(const char* nome, const char* tipo)
{
    throw JsonError(QStringLiteral("o membro \"%1\" não é %2").arg(QString::fromUtf8(nome), QString::fromUtf8(tipo)));
}

}  // namespace

std::optional<QString> texto(const json& o, const char* nome)
{
    const json* m = membro(o, nome);
    if (!m)
        return std::nullopt;
    if (!m->is_string())
        tipoErrado(nome, "um texto");
    return QString::fromStdString(m->get_ref<const std::string&>());
}

// The parser keeps a literal without a minus sign as unsigned, and is_number_integer is true for
// both kinds, hence the two branches: -5 takes the first, 7716 the second. 9223372036854775808,
// one above the qint64 range, raises, and so does 1.0.
std::optional<qint64> inteiro(const json& o, const char* nome)
{
    const json* m = membro(o, nome);
    if (!m)
        return std::nullopt;
    if (m->is_number_integer() && !m->is_number_unsigned())
        return m->get<qint64>();
    if (m->is_number_unsigned()) {
        const auto v = m->get<std::uint64_t>();
        if (v <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(v);
    }
    tipoErrado(nome, "um número inteiro de 64 bits");
}

// The list is not copied, so o must outlive the pointer.
const json* lista(const json& o, const char* nome)
{
    const json* m = membro(o, nome);
    if (m && !m->is_array())
        tipoErrado(nome, "uma lista");
    return m;
}

// One line, with accented letters left as UTF-8; bytes that are not valid UTF-8 become the
// replacement character instead of raising.
QString paraTexto(const nlohmann::ordered_json& o)
{
    return QString::fromStdString(o.dump(-1, ' ', false, json::error_handler_t::replace));
}

QDateTime lerDataHora(const QString& rfc3339)
{
    static const QRegularExpression forma(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(?:([Zz])|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch m = forma.match(rfc3339);
    if (!m.hasMatch())
        throw JsonError(QStringLiteral("data e hora fora do formato RFC 3339"));
    const QDate data(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QString fracao = m.captured(7);
    // Padded on the right before the cut, because the digits are a fraction: "5" gives 500 ms,
    // "1239" gives 123.
    const int ms = fracao.isEmpty() ? 0 : (fracao + QStringLiteral("00")).left(3).toInt();
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    int deslocamento = 0;
    // Group 8 holds the Z, which leaves the offset at 0. Otherwise "-03:00" gives -(3 * 60 + 0) *
    // 60 = -10800 seconds.
    if (m.captured(8).isEmpty()) {
        const int horas = m.captured(10).toInt();
        const int minutos = m.captured(11).toInt();
        if (horas > 23 || minutos > 59)
            throw JsonError(QStringLiteral("fuso horário inválido numa data e hora"));
        deslocamento = (horas * 60 + minutos) * 60 * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    // The pattern checks only the count of digits; 30 February or hour 25 is caught here.
    if (!data.isValid() || !hora.isValid())
        throw JsonError(QStringLiteral("data e hora inválida"));
    const QDateTime instante(data, hora, Qt::OffsetFromUTC, deslocamento);
    return localReading(instante.toMSecsSinceEpoch());
}

QString escreverDataHora(const QDateTime& leitura)
{
    if (!leitura.isValid())
        return {};
    // Rebuilt from date and time as local time, so the offset is the one in force at that moment,
    // whatever time spec the reading carries.
    const QDateTime local(leitura.date(), leitura.time(), Qt::LocalTime);
    const int deslocamento = local.offsetFromUtc();
    // Taken without its sign, which is written apart: -12600 seconds gives 210 minutes and
    // "-03:30". A signed value would put a minus into both parts.
    const int minutos = qAbs(deslocamento) / 60;
    QString texto = leitura.toString(leitura.time().msec() ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")
                                                           : QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (deslocamento == 0)
        return texto + QLatin1Char('Z');
    return texto + (deslocamento < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QLatin1Char('0')).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace zorla::pixjson
