/*
 * Decides whether one programmed item may be saved, working on values already copied out of the
 * rows, so it neither changes a dataset nor shows a message. Small helpers settle what counts as
 * not given (null, empty text, day zero), and the rules tied to the product's receiving form sit
 * in formaRecebimento, which the main function runs as one of its steps. The first refusal ends
 * the run, so later rules can rely on what earlier ones established. The lookups are called
 * without testing that they are set, so the caller must supply all four.
 */
#include "receipt/ItemProgramadoVerificacao.h"

#include "platform/db/Field.h"
#include "receipt/OrdemRecebimentoCodigos.h"

#include <QDate>
#include <QDateTime>

namespace zorla::recebimento {

namespace {

// Empty text counts as null, so a field cleared by typing is refused like one never filled. Text
// made of blanks is not empty and counts as given.
bool nulo(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Null becomes 0 here, so a caller that must tell null from zero has to ask nulo first.
double numero(const QVariant& v)
{
    return nulo(v) ? 0 : db::variantToFloat(v);
}

// A date of the original's calendar (day 0 = 30/12/1899) that is 0 or less counts as none.
bool semData(const QVariant& v)
{
    if (nulo(v))
        return true;
    // The time of day is dropped before the comparison: 30/12/1899 18:00 still counts as none, and
    // 31/12/1899 is the first date accepted. A value that does not convert to a date gives an
    // invalid QDate, which also counts as none.
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return !d.isValid() || d <= QDate(1899, 12, 30);
}

// The false keeps the product in the row, so the user corrects only the field named in the text.
RecusaItem erro(const QString& texto)
{
    return {ui::MsgKind::Error, texto, false};
}

// What a product's receiving form requires of the item's entry mode and palletizing.
std::optional<RecusaItem> formaRecebimento(const ItemProgramado& item, const OrdemDoItem& ordem)
{
    const QString& forma = item.formaRecebimento;
    const bool manual = item.formaEntrada == forma_entrada::Manual;
    const QString exigeManual = QStringLiteral(" É obrigatório marcar a Forma de Entrada como \"Manual\"!");
    if (forma == QLatin1String("EI") && item.formaEntrada == forma_entrada::Balanca)
        return erro(QStringLiteral("O produto está marcado como Forma Entrada \"Etiqueta Individual\". É obrigatório marcar a "
                                   "Forma de Entrada como \"Leitor\" ou \"Manual\"!"));
    // This form leaves a single entry mode: L, M and P are all refused.
    if (forma == QLatin1String("BA") && item.formaEntrada != forma_entrada::Balanca)
        return erro(QStringLiteral("O produto está marcado como Forma Entrada \"Balança\". É obrigatório marcar a Forma de "
                                   "Entrada como \"Balança\"!"));
    // Here the receipt's own palletizing flag is tested, while EL and EP below test the item's. An
    // SE item in mode M is refused when the receipt has 1, even if the item has 0.
    if (forma == QLatin1String("SE")) {
        if (!manual)
            return erro(QStringLiteral("O produto está marcado como Forma Entrada \"Sem Etiqueta\".") + exigeManual);
        if (ordem.paletizar == 1)
            return erro(QStringLiteral("O produto está marcado como Forma Entrada \"Sem Etiqueta\". A Ordem de Recebimento "
                                       "não pode estar marcado \"Paletizar\"!"));
    }
    if (forma == QLatin1String("EL")) {
        if (!manual)
            return erro(QStringLiteral("O produto está marcado como Forma Entrada \"Etiqueta Lote\".") + exigeManual);
        // Palletizing is demanded only if the product requires it: required 1 with paletizar 0 is
        // refused, required 0 with paletizar 0 passes.
        if (item.paletizacaoObrigatoria == 1 && item.paletizar == 0)
            return erro(QStringLiteral("O produto está marcado como Forma Entrada \"Paletização Obrigatória\". É obrigatório "
                                       "marcar \"Paletizar\" na Ordem de Recebimento!"));
    }
    if (forma == QLatin1String("EP")) {
        if (!manual)
            return erro(QStringLiteral("O produto está marcado como Forma Entrada \"Etiqueta Pallet\".") + exigeManual);
        // Unlike EL, this form needs palletizing whatever the product's paletizacaoObrigatoria
        // says.
        if (item.paletizar == 0)
            return erro(QStringLiteral("O produto está marcado como Forma Entrada \"Etiqueta Pallet\". É obrigatório marcar "
                                       "\"Paletizar\" na Ordem de Recebimento!"));
    }
    // A form outside the five codes, an empty one included, arrives here without any demand.
    return std::nullopt;
}

}  // namespace

std::optional<RecusaItem> VerificaItemProgramado(const ItemProgramado& item, const OrdemDoItem& ordem,
                                                 const FormularioDoItem& formulario, const ConsultasDoItem& consultas)
{
    const QString ordemProducao = QStringLiteral("O campo Ordem Produção deve ser informado. Por favor, verifique!");
    // 1. Product, required.
    if (nulo(item.sequencialProduto))
        return erro(QStringLiteral("O campo Produto é obrigatório. Por favor, verifique!"));
    // 2. The standard-weight rules, for a new product only.
    if (item.inserindo || item.codigoProduto != item.codigoProdutoGravado) {
        const bool pesoOuManual = item.formaEntrada == forma_entrada::PesoPadrao || item.formaEntrada == forma_entrada::Manual;
        // The lookup stands last in the condition, so it runs only for a purchase receipt whose
        // entry mode is neither P nor M. This is the one refusal that asks the caller to clear the
        // product.
        if (!pesoOuManual && ordem.tipoRecepcao == tipo::Compra && consultas.pesoPadraoAutomatico(item.codigoProduto))
            return RecusaItem{ui::MsgKind::Warning,
                              QStringLiteral("Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a "
                                             "entrada com uma forma diferente de Peso Padrão! Verifique as Informações "
                                             "Complementares do Produto. Por favor, verifique!"),
                              true};
        // This lookup answers in the opposite sense to the one above: true means the product is
        // not set to automatic standard weight, and so mode P is refused.
        if (item.formaEntrada == forma_entrada::PesoPadrao && consultas.formaEntradaPesoPadrao(item.codigoProduto))
            return RecusaItem{ui::MsgKind::Warning,
                              QStringLiteral("Este Produto não está marcado como Peso Padrão Automático! Verifique as "
                                             "Informações Complementares no Cadastro do Produto. Por favor, verifique!"),
                              false};
    }
    // 3 to 5. Warehouse and destination required, and a production order for a production destination.
    if (nulo(item.codigoAlmoxarifado))
        return erro(QStringLiteral("O campo Almoxarifado é obrigatório. Por favor, verifique!"));
    if (nulo(item.codigoDestino))
        return erro(QStringLiteral("O campo Destino é obrigatório. Por favor, verifique!"));
    // A destination of stock type P is production, which needs a production order even when no
    // quantity is programmed.
    if (item.tipoEstoque == QLatin1String("P") && nulo(item.idTabelaPcp))
        return erro(ordemProducao);
    // 6. A programmed quantity: given, above zero, with its production order.
    if (item.programaQuantidade > 0) {
        // Null is tested before the amount because numero turns it into 0: a null quantity is told
        // as missing, a typed 0 as not above zero.
        if (nulo(item.quantidadeProgramada))
            return erro(QStringLiteral("O campo Quantidade Programada deve ser informado. Por favor, verifique!"));
        if (numero(item.quantidadeProgramada) <= 0)
            return erro(QStringLiteral("O campo Quantidade Programada deve ser maior que 0 (Zero). Por favor, verifique!"));
        // For a type P destination a missing production order has already been refused above, so
        // this line catches the other destinations.
        if (nulo(item.idTabelaPcp))
            return erro(ordemProducao);
    }
    // 7. Hooks: their quantity given and above zero.
    if (item.gancheira > 0) {
        if (nulo(item.quantidadeGancheira))
            return erro(QStringLiteral("O campo Quantidade Gancheira deve ser informado. Por favor, verifique!"));
        if (numero(item.quantidadeGancheira) <= 0)
            return erro(QStringLiteral("O campo Quantidade Gancheira deve ser maior que 0 (Zero). Por favor, verifique!"));
    }
    // 8. Reception date, required.
    if (semData(item.dataRecepcao))
        return erro(QStringLiteral("O campo Data Recepção é obrigatório. Por favor, verifique!"));
    // 9 and 10: the product's receiving form.
    if (auto recusa = formaRecebimento(item, ordem))
        return recusa;
    // 11. The product's label, when the item is saved from its form.
    if (formulario.aberto && !formulario.imprimeEtiquetaMarcada && consultas.produtoImprimeEtiqueta())
        return erro(QStringLiteral("O produto está marcado para \"Imprimir a Etiqueta\". É obrigatório marcar \"Imprimir "
                                   "Etiqueta do Produto\"!"));
    // 12. The destination's address must be in the receipt's warehouse.
    if (ordem.codigoAlmoxarifado != 0) {
        // A 0 on either side means there is nothing to compare. With the receipt at warehouse 3, a
        // destination at 5 is refused, while one at 3 or without a warehouse (0) passes.
        const double almoxarifado = consultas.almoxarifadoDoDestino();
        if (almoxarifado != 0 && almoxarifado != ordem.codigoAlmoxarifado)
            return erro(QStringLiteral("Destino informado não confere com o Almoxarifado da Ordem de Recebimento!"));
    }
    // The empty optional is the only result that lets the post go on.
    return std::nullopt;
}

}  // namespace zorla::recebimento
