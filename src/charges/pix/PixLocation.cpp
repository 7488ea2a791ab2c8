/*
 * Turns the two location schemas into JSON text and back. Writing skips the members that hold
 * their unset value. Reading checks the whole text with objeto and each member with its typed
 * reader, and changes the object only once everything has been accepted.
 */
#include "charges/pix/PixLocation.h"

#include "charges/pix/PixJson.h"

namespace zorla {

using namespace pixjson;

QString TipoCobrancaParaTexto(TPkPIXTipoCobranca tipo)
{
    switch (tipo) {
    case tcoCob:
        return QStringLiteral("cob");
    case tcoCobV:
        return QStringLiteral("cobv");
    case tcoNenhuma:
        break;
    }
    return {};
}

namespace {

// An absent or null member is tcoNenhuma, but an unknown text raises, so that it is not mistaken
// for no type. The comparison is exact: "COB" raises.
TPkPIXTipoCobranca lerTipoCob(const nlohmann::json& o)
{
    const std::optional<QString> t = texto(o, "tipoCob");
    if (!t)
        return tcoNenhuma;
    if (*t == QLatin1String("cob"))
        return tcoCob;
    if (*t == QLatin1String("cobv"))
        return tcoCobV;
    throw JsonError(QStringLiteral("tipo de cobrança desconhecido no membro \"tipoCob\""));
}

bool vazio(const QByteArray& json) { return json.trimmed().isEmpty(); }

}  // namespace

QString TPkPIXLocationCobSolicitada::AsJSON() const
{
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    if (tipoCob != tcoNenhuma)
        o["tipoCob"] = utf8(TipoCobrancaParaTexto(tipoCob));
    return paraTexto(o);
}

void TPkPIXLocationCobSolicitada::setAsJSON(const QByteArray& json)
{
    if (vazio(json)) {
        Clear();
        return;
    }
    // Both calls can raise, and both run before the assignment.
    tipoCob = lerTipoCob(objeto(json));
}

// isBacen_ is left alone, as it is set at creation.
void TPkPIXLocationCompleta::Clear()
{
    id = 0;
    txId.clear();
    location.clear();
    tipoCob = tcoNenhuma;
    criacao = QDateTime();
}

bool TPkPIXLocationCompleta::IsEmpty() const
{
    return id == 0 && txId.isEmpty() && location.isEmpty() && tipoCob == tcoNenhuma && !criacao.isValid();
}

QString TPkPIXLocationCompleta::AsJSON() const
{
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    // Zero stands for no id, so an id of 0 is not written.
    if (id != 0)
        o["id"] = id;
    if (!txId.isEmpty())
        o["txid"] = utf8(txId);
    if (!location.isEmpty())
        o["location"] = utf8(location);
    if (tipoCob != tcoNenhuma)
        o["tipoCob"] = utf8(TipoCobrancaParaTexto(tipoCob));
    if (criacao.isValid())
        o["criacao"] = utf8(escreverDataHora(criacao));
    return paraTexto(o);
}

void TPkPIXLocationCompleta::setAsJSON(const QByteArray& json)
{
    if (vazio(json)) {
        Clear();
        return;
    }
    const nlohmann::json o = objeto(json);
    // Read into a second object, so that an error in a later member, such as criacao, loses
    // nothing already held. It is given isBacen_ because the assignment at the end copies that
    // flag too.
    TPkPIXLocationCompleta lida(isBacen_);
    lida.id = inteiro(o, "id").value_or(0);
    lida.txId = texto(o, "txid").value_or(QString());
    lida.location = texto(o, "location").value_or(QString());
    lida.tipoCob = lerTipoCob(o);
    if (const std::optional<QString> c = texto(o, "criacao"))
        lida.criacao = lerDataHora(*c);
    *this = lida;
}

}  // namespace zorla
