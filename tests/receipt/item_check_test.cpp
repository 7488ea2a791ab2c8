// The checks before a programmed item is posted and the entry-mode configuration of the item forms, as
// tables, without widgets or database.
#include "receipt/ControlesItemRecepcao.h"
#include "receipt/ItemProgramadoVerificacao.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace zorla;
using namespace zorla::recebimento;

namespace {

// An item that passes every check: a product of no particular receiving form, Leitor, stock destination.
ItemProgramado itemValido()
{
    // The values agree with ordemValida() and the default Respostas: warehouse 10 is also the
    // receipt's and the destination's, and stock type E asks for no production order.
    // formaRecebimento stays empty. A test that spoils one field therefore meets the refusal of
    // that field and no other.
    ItemProgramado i;
    i.inserindo = true;
    i.sequencialProduto = 10;
    i.codigoProduto = QStringLiteral("1001");
    i.formaEntrada = QStringLiteral("L");
    i.codigoAlmoxarifado = 10;
    i.codigoDestino = 1;
    i.tipoEstoque = QStringLiteral("E");
    // A real day at midnight. The date has to be a true one, because 30/12/1899 is treated as no
    // date at all (see the row "day zero").
    i.dataRecepcao = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    return i;
}

OrdemDoItem ordemValida()
{
    // Filled by position, so the order of the members in OrdemDoItem matters: receipt type C
    // (purchase), palletizing 0, warehouse 10. A member inserted between them would shift these
    // values.
    return {QStringLiteral("C"), 0, 10};
}

// The answers the checks would otherwise look up. The defaults refuse nothing for itemValido():
// the standard weight is not automatic, no label is printed, and the destination lies in warehouse
// 10, the same as the receipt's.
struct Respostas {
    bool automatico = false;            // the product has an automatic standard weight
    bool imprime = false;               // the product prints its label
    double almoxarifadoDestino = 10;
};

// Builds the lookups from fixed answers, which is what lets the checks run without a database. The
// lambdas hold a copy of r, so the returned object does not depend on how long the caller's
// Respostas lives.
ConsultasDoItem consultas(const Respostas& r, QStringList* perguntas = nullptr)
{
    ConsultasDoItem c;
    c.pesoPadraoAutomatico = [r, perguntas](const QString& codigo) {
        if (perguntas)
            perguntas->append(QStringLiteral("automatico ") + codigo);
        return r.automatico;
    };
    // Derived from the same flag as pesoPadraoAutomatico, so the two answers cannot contradict
    // each other: with automatico true this one says false, and the other way round.
    c.formaEntradaPesoPadrao = [r](const QString&) { return !r.automatico; };
    c.produtoImprimeEtiqueta = [r] { return r.imprime; };
    c.almoxarifadoDoDestino = [r] { return r.almoxarifadoDestino; };
    return c;
}

// Reduces the result to its text: an empty string means the item was accepted. That is why the
// tables write {} as the expected text of an accepted row. The refusal's other members are lost
// here, so a test that needs them calls VerificaItemProgramado itself.
QString verifica(const ItemProgramado& item, const OrdemDoItem& ordem = ordemValida(), const Respostas& r = {},
                 FormularioDoItem formulario = {})
{
    const auto recusa = VerificaItemProgramado(item, ordem, formulario, consultas(r));
    return recusa ? recusa->texto : QString();
}

// Begins with a space because it is appended to a finished sentence. It must stay above kSE, kEL
// and kEP, which are built from it: constants of one source file are initialized in the order they
// are written.
const QString kManual = QStringLiteral(" É obrigatório marcar a Forma de Entrada como \"Manual\"!");
const QString kEI = QStringLiteral("O produto está marcado como Forma Entrada \"Etiqueta Individual\". É obrigatório marcar a "
                                   "Forma de Entrada como \"Leitor\" ou \"Manual\"!");
const QString kBA = QStringLiteral("O produto está marcado como Forma Entrada \"Balança\". É obrigatório marcar a Forma de "
                                   "Entrada como \"Balança\"!");
const QString kSE = QStringLiteral("O produto está marcado como Forma Entrada \"Sem Etiqueta\".") + kManual;
const QString kSEPalete = QStringLiteral("O produto está marcado como Forma Entrada \"Sem Etiqueta\". A Ordem de Recebimento "
                                         "não pode estar marcado \"Paletizar\"!");
const QString kEL = QStringLiteral("O produto está marcado como Forma Entrada \"Etiqueta Lote\".") + kManual;
// This refusal depends on the product's palletization flag, not on form EL alone: EL with the flag
// at 0 is accepted without pallets. EP asks for pallets even when the flag is 0, with the text of
// kEPPalete.
const QString kELPalete = QStringLiteral("O produto está marcado como Forma Entrada \"Paletização Obrigatória\". É obrigatório "
                                         "marcar \"Paletizar\" na Ordem de Recebimento!");
const QString kEP = QStringLiteral("O produto está marcado como Forma Entrada \"Etiqueta Pallet\".") + kManual;
const QString kEPPalete = QStringLiteral("O produto está marcado como Forma Entrada \"Etiqueta Pallet\". É obrigatório marcar "
                                         "\"Paletizar\" na Ordem de Recebimento!");
const QString kAutomatico = QStringLiteral("Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a "
                                           "entrada com uma forma diferente de Peso Padrão! Verifique as Informações "
                                           "Complementares do Produto. Por favor, verifique!");
const QString kNaoAutomatico = QStringLiteral("Este Produto não está marcado como Peso Padrão Automático! Verifique as "
                                              "Informações Complementares no Cadastro do Produto. Por favor, verifique!");

}  // namespace

// Shows the entry modes that go with each receiving form: EI takes L or M, BA takes B, while SE,
// EL and EP take M. An empty or unknown form such as XX restricts nothing, even with the product's
// palletization flag set.
TEST(VerificaItemProgramado, TheReceivingFormDecidesTheEntryModeAndThePallets)
{
    struct Caso {
        const char* forma;       // the product's receiving form
        const char* entrada;     // the item's entry mode
        double paletizarOrdem;   // the receipt's
        // Kept apart from the receipt's value because both have to be set where pallets are
        // required. With EL, M and the flag at 1, receipt 1 and item 1 pass, but receipt 1 and
        // item 0 are refused. EP behaves the same way.
        double paletizarItem;    // the item's
        double obrigatoria;      // the product requires palletization
        QString esperado;
    };
    // P stands for a stored P (the product is not of automatic standard weight: refused before).
    const Caso casos[] = {
        {"EI", "L", 0, 0, 0, {}}, {"EI", "M", 0, 0, 0, {}}, {"EI", "B", 0, 0, 0, kEI},
        {"BA", "B", 0, 0, 0, {}}, {"BA", "L", 0, 0, 0, kBA}, {"BA", "M", 0, 0, 0, kBA},
        {"SE", "M", 0, 0, 0, {}}, {"SE", "L", 0, 0, 0, kSE}, {"SE", "B", 0, 0, 0, kSE}, {"SE", "M", 1, 1, 0, kSEPalete},
        {"EL", "M", 0, 0, 0, {}}, {"EL", "B", 0, 0, 0, kEL}, {"EL", "M", 0, 0, 1, kELPalete}, {"EL", "M", 1, 1, 1, {}},
        {"EL", "M", 1, 0, 1, kELPalete},
        {"EP", "M", 1, 1, 0, {}}, {"EP", "L", 1, 1, 0, kEP}, {"EP", "M", 0, 0, 0, kEPPalete}, {"EP", "M", 1, 0, 0, kEPPalete},
        {"", "L", 1, 1, 1, {}}, {"", "B", 0, 0, 0, {}}, {"XX", "M", 1, 0, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.forma) + " " + c.entrada);
        // Built anew for each row, so nothing set for an earlier row can carry over into the next.
        ItemProgramado i = itemValido();
        i.formaRecebimento = QString::fromLatin1(c.forma);
        i.formaEntrada = QString::fromLatin1(c.entrada);
        i.paletizar = c.paletizarItem;
        i.paletizacaoObrigatoria = c.obrigatoria;
        OrdemDoItem o = ordemValida();
        o.paletizar = c.paletizarOrdem;
        EXPECT_EQ(verifica(i, o).toStdString(), c.esperado.toStdString());
    }
}

// The rules apply when the item is being inserted or when its product differs from the stored one.
// The item's code is 1001: an edit with stored code 1001 passes with reader entry on an automatic
// product, but with stored code 1002 it is refused like a new item.
TEST(VerificaItemProgramado, TheStandardWeightRulesRunForANewProductOnly)
{
    struct Caso {
        const char* nome;
        const char* tipo;
        const char* entrada;
        // An automatic product is refused with L or B on a purchase, yet passes with M or P there,
        // and with L on type E. The opposite rule, mode P on a product that is not automatic,
        // refuses on both types tried, C and N.
        bool automatico;
        bool inserindo;
        const char* gravado;  // the stored product code when edited
        QString esperado;
        // Tells whether the refusal also asks for the product to be emptied. It is true for the
        // automatic product entered in another mode and false for mode P on a product that is not
        // automatic.
        bool limpaProduto;
    };
    const Caso casos[] = {
        {"automatic, reader, purchase", "C", "L", true, true, "", kAutomatico, true},
        {"automatic, scale, purchase", "C", "B", true, true, "", kAutomatico, true},
        {"automatic, manual, purchase", "C", "M", true, true, "", {}, false},
        {"automatic, reader, transfer", "E", "L", true, true, "", {}, false},
        {"automatic, standard weight", "C", "P", true, true, "", {}, false},
        {"not automatic, standard weight", "C", "P", false, true, "", kNaoAutomatico, false},
        {"not automatic, standard weight, return", "N", "P", false, true, "", kNaoAutomatico, false},
        {"edited, product kept", "C", "L", true, false, "1001", {}, false},
        {"edited, product kept, standard weight", "C", "P", false, false, "1001", {}, false},
        {"edited, product changed", "C", "L", true, false, "1002", kAutomatico, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ItemProgramado i = itemValido();
        i.formaEntrada = QString::fromLatin1(c.entrada);
        i.inserindo = c.inserindo;
        i.codigoProdutoGravado = QString::fromLatin1(c.gravado);
        OrdemDoItem o = ordemValida();
        o.tipoRecepcao = QString::fromLatin1(c.tipo);
        Respostas r;
        r.automatico = c.automatico;
        // Called directly and not through verifica(), which would drop limpaProduto and tipo.
        const auto recusa = VerificaItemProgramado(i, o, {}, consultas(r));
        EXPECT_EQ((recusa ? recusa->texto : QString()).toStdString(), c.esperado.toStdString());
        // An accepted row has no refusal to look into, and the EXPECT_EQ above does not stop the
        // test when it fails, so the members may be read only behind this test.
        if (recusa) {
            EXPECT_EQ(recusa->limpaProduto, c.limpaProduto);
            EXPECT_EQ(recusa->tipo, ui::MsgKind::Warning);
        }
    }
}

// The first rows spoil two fields at once to prove the order: without product and warehouse the
// product is named, without warehouse and destination the warehouse is named. Later rows spoil one
// thing at a time, or fill what a check asks for to reach the one behind it.
TEST(VerificaItemProgramado, TheOtherChecksRefuseInTheirOrder)
{
    struct Caso {
        const char* nome;
        // Receives the four inputs by reference and spoils what the row is about. An empty
        // QVariant stands for a field left blank, which is told apart from a zero: a blank
        // quantity "deve ser informado", while 0 "deve ser maior que 0".
        std::function<void(ItemProgramado&, OrdemDoItem&, Respostas&, FormularioDoItem&)> muda;
        QString esperado;
    };
    // Shared by two rows, since two conditions ask for a production order: stock type P, and a
    // programmed quantity. With quantity 3 and no order the quantity passes and the missing order
    // is what gets refused.
    const QString ordemProducao = QStringLiteral("O campo Ordem Produção deve ser informado. Por favor, verifique!");
    // The label is checked only while the form is open, so a generated item passes without it. The
    // warehouse comparison is skipped when either side is 0: destination 20 against receipt 10 is
    // refused, but destination 0, or a receipt with 0, passes.
    const Caso casos[] = {
        {"no product, no warehouse", [](auto& i, auto&, auto&, auto&) { i.sequencialProduto = QVariant(); i.codigoAlmoxarifado = QVariant(); },
         QStringLiteral("O campo Produto é obrigatório. Por favor, verifique!")},
        {"no warehouse, no destination", [](auto& i, auto&, auto&, auto&) { i.codigoAlmoxarifado = QVariant(); i.codigoDestino = QVariant(); },
         QStringLiteral("O campo Almoxarifado é obrigatório. Por favor, verifique!")},
        {"no destination", [](auto& i, auto&, auto&, auto&) { i.codigoDestino = QVariant(); },
         QStringLiteral("O campo Destino é obrigatório. Por favor, verifique!")},
        {"production without order", [](auto& i, auto&, auto&, auto&) { i.tipoEstoque = QStringLiteral("P"); }, ordemProducao},
        {"quantity missing", [](auto& i, auto&, auto&, auto&) { i.programaQuantidade = 1; i.idTabelaPcp = 5; },
         QStringLiteral("O campo Quantidade Programada deve ser informado. Por favor, verifique!")},
        {"quantity zero", [](auto& i, auto&, auto&, auto&) { i.programaQuantidade = 1; i.quantidadeProgramada = 0; i.idTabelaPcp = 5; },
         QStringLiteral("O campo Quantidade Programada deve ser maior que 0 (Zero). Por favor, verifique!")},
        {"quantity without order", [](auto& i, auto&, auto&, auto&) { i.programaQuantidade = 1; i.quantidadeProgramada = 3; },
         ordemProducao},
        {"hooks missing", [](auto& i, auto&, auto&, auto&) { i.gancheira = 1; },
         QStringLiteral("O campo Quantidade Gancheira deve ser informado. Por favor, verifique!")},
        {"hooks negative", [](auto& i, auto&, auto&, auto&) { i.gancheira = 1; i.quantidadeGancheira = -2; },
         QStringLiteral("O campo Quantidade Gancheira deve ser maior que 0 (Zero). Por favor, verifique!")},
        {"no date", [](auto& i, auto&, auto&, auto&) { i.dataRecepcao = QVariant(); },
         QStringLiteral("O campo Data Recepção é obrigatório. Por favor, verifique!")},
        {"day zero", [](auto& i, auto&, auto&, auto&) { i.dataRecepcao = QDateTime(QDate(1899, 12, 30), QTime(0, 0)); },
         QStringLiteral("O campo Data Recepção é obrigatório. Por favor, verifique!")},
        {"label unchecked on the form", [](auto&, auto&, auto& r, auto& f) { r.imprime = true; f.aberto = true; },
         QStringLiteral("O produto está marcado para \"Imprimir a Etiqueta\". É obrigatório marcar \"Imprimir Etiqueta do Produto\"!")},
        {"label checked on the form", [](auto&, auto&, auto& r, auto& f) { r.imprime = true; f.aberto = true; f.imprimeEtiquetaMarcada = true; }, {}},
        {"label, generated item", [](auto&, auto&, auto& r, auto&) { r.imprime = true; }, {}},
        {"destination in another warehouse", [](auto&, auto&, auto& r, auto&) { r.almoxarifadoDestino = 20; },
         QStringLiteral("Destino informado não confere com o Almoxarifado da Ordem de Recebimento!")},
        {"destination without address", [](auto&, auto&, auto& r, auto&) { r.almoxarifadoDestino = 0; }, {}},
        {"receipt without warehouse", [](auto&, auto& o, auto& r, auto&) { o.codigoAlmoxarifado = 0; r.almoxarifadoDestino = 20; }, {}},
        {"production with order and quantity",
         [](auto& i, auto&, auto&, auto&) { i.tipoEstoque = QStringLiteral("P"); i.idTabelaPcp = 5; i.programaQuantidade = 1; i.quantidadeProgramada = 2; },
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ItemProgramado i = itemValido();
        OrdemDoItem o = ordemValida();
        Respostas r;
        FormularioDoItem f;
        c.muda(i, o, r, f);
        EXPECT_EQ(verifica(i, o, r, f).toStdString(), c.esperado.toStdString());
    }
}

// The same entry mode gives different settings depending on the form that asks. On the item forms
// the palletizing box is left as it is, and category and hooks open together for B. On the
// entry-mode form the hooks stay closed, M opens the category too, and the palletizing box changes
// with the mode.
TEST(ConfiguracaoFormaEntrada, EachFormHasItsColumnOfTheEntryModeTable)
{
    using P = ConfiguracaoFormaEntrada::Paletizar;
    struct Caso {
        const char* codigo;
        bool colunaFormaEntrada;
        // In these rows limpa is the opposite of categoria: where the category is closed its value
        // is cleared, where it is open the value is kept.
        bool categoria, gancheira, limpa;
        P paletizar;
    };
    // X is a code outside the known modes. In both columns it gets the settings of B, so an
    // unknown mode leaves the category open.
    const Caso casos[] = {
        {"L", false, false, false, true, P::Mantido}, {"M", false, false, false, true, P::Mantido},
        {"P", false, false, false, true, P::Mantido}, {"B", false, true, true, false, P::Mantido},
        {"X", false, true, true, false, P::Mantido},
        {"L", true, false, false, true, P::Habilitado}, {"M", true, true, false, false, P::HabilitadoDesmarcado},
        {"P", true, false, false, true, P::Desabilitado}, {"B", true, true, false, false, P::HabilitadoDesmarcado},
        {"X", true, true, false, false, P::HabilitadoDesmarcado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + (c.colunaFormaEntrada ? " entry-mode form" : " item forms"));
        const auto r = ConfiguracaoFormaEntrada::de(QString::fromLatin1(c.codigo), c.colunaFormaEntrada);
        EXPECT_EQ(r.categoria, c.categoria);
        EXPECT_EQ(r.gancheira, c.gancheira);
        EXPECT_EQ(r.limpaCategoria, c.limpa);
        EXPECT_EQ(r.paletizar, c.paletizar);
    }
}
