/*
 * Prints a frame table row by row: imprime asks texto (or textoAvulso on the stand-alone form) for
 * the row's text, picks its column, adds the shift and hands both to the writer with the cut rule
 * from corte. A row's text is optional: no value means the row writes nothing, while an empty
 * string still goes to the writer. Most fields have a small function that switches on the row's
 * rule and treats a rule it does not list as Padrao. Report columns, edits and the layout's held
 * values are read while the row is handled, so the order of the table is also the order of the
 * reads and of the two rows that act instead of giving a text, ListaSif and ReabreSif.
 */
#include "printing/engine/Quadro.h"

#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
#include "printing/engine/PorNota.h"

namespace zorla::quadro {

namespace {

using Texto = std::optional<QString>;

// Nothing is kept between calls: each one asks the query again, so a row sees the record the query
// stands on at that moment.
QString relatorio(const FrameContext& c, QStringView coluna)
{
    return layout::Texto(c.form.Q_RelatorioFrig(), coluna);
}

QString empresa(const FrameContext& c, QStringView coluna)
{
    return layout::Texto(c.form.Q_Empresa(), coluna);
}

// A transfer pair: the transfer edit's text (even empty) with CheckBox2 ticked, else the value, read only then.
template <class Valor>
QString transferencia(const FrameContext& c, const host::EditControl& edit, Valor valor)
{
    // With the box ticked valor() is not called, so the report column behind it is not read and
    // cannot raise its error. The explicit QString gives both arms of the conditional one type,
    // whatever the callable returns.
    return c.form.CheckBox2().checked() ? edit.text() : QString(valor());
}

// The transfer edit when CheckBox2 is ticked and it holds a text, else the value, read only then.
template <class Valor>
QString informado(const FrameContext& c, const host::EditControl& edit, Valor valor)
{
    if (c.form.CheckBox2().checked()) {
        const QString texto = edit.text();
        // Here an empty edit falls through to the value, where transferencia would print the empty
        // text. The test does not trim, so a text of one blank counts as filled in.
        if (!texto.isEmpty())
            return texto;
    }
    return valor();
}

bool imprimeDados(TF_CertificadoInspecao& form)
{
    // Only the value 1 counts as yes; any other number is no.
    return layout::Numero(form.Q_Verifica_Imprime_Dados(), u"IMPRIME_DADOS_CERTIFICADO") == 1;
}

// A condition left unset is skipped before its source is read, so a table without `dados` rows
// does not touch Q_Verifica_Imprime_Dados. A set one is compared with what the row wants:
// transferencia = false lets the row print only while CheckBox2 is not ticked.
bool vale(const Quando& q, const FrameContext& c, const Valores& v)
{
    if (q.transferencia && c.form.CheckBox2().checked() != *q.transferencia)
        return false;
    // Without a loop the answer counts as false: a row that wants true is dropped, and one that
    // wants false still prints.
    if (q.quebraDoFechamento && (v.loop && v.loop->quebraDoFechamento()) != *q.quebraDoFechamento)
        return false;
    if (q.metodoC && MetodoC() != *q.metodoC)
        return false;
    if (q.dados && imprimeDados(c.form) != *q.dados)
        return false;
    return true;
}

QString corta(const QString& texto, int largura)
{
    // A width of 0, the default of a row, means no cut; it does not mean an empty text.
    return largura > 0 ? fmt::leftChars(texto, largura) : texto;
}

// The date a date field prints, by its rule.
QDateTime data(Regra regra, const FrameContext& c, const Valores& v)
{
    switch (regra) {
    case Regra::Hoje:
        return layout::Hoje();
    case Regra::HojeForaDoRamoUm:
    case Regra::HojeForaDoRamoUmEmPaginaCheia: {
        // The branch comes from the context the caller filled in, not from the query that
        // Quando::dados reads. Example: with imprimeDados 0 on the last page's frame,
        // HojeForaDoRamoUm gives today and HojeForaDoRamoUmEmPaginaCheia gives the held date; with
        // imprimeDados 1 both give the held date.
        const bool doRamo = c.imprimeDados == 1 ||
                            (regra == Regra::HojeForaDoRamoUmEmPaginaCheia && c.occasion == FrameOccasion::LastFrame);
        return doRamo ? v.data : layout::Hoje();
    }
    case Regra::EmissaoOuRelatorio:
        // DATA_EMISSAO goes in as a function and not as a value, so nothing is read from the
        // report before DataEmissao asks for it.
        return layout::DataEmissao(c.form, [&c] { return layout::Data(c.form.Q_RelatorioFrig(), u"DATA_EMISSAO"); });
    default:
        return v.data;
    }
}

// ESTABELECIMENTO_ORIGEM when not empty, else `outro()`.
template <class Outro>
QString origemOu(const FrameContext& c, Outro outro)
{
    // Read once and kept, so the text tested for emptiness is the very text returned; outro() runs
    // only when it is empty.
    const QString origem = relatorio(c, u"ESTABELECIMENTO_ORIGEM");
    return origem.isEmpty() ? QString(outro()) : origem;
}

QString marcaSif(const FrameContext& c, const QString& marca)
{
    // The separator is added whatever the brand holds: brand "X" and SIF "123" give "X - S.I.F
    // 123", and an empty brand leaves " - S.I.F 123".
    return marca + QStringLiteral(" - S.I.F ") + relatorio(c, u"SIF");
}

QString lacreComSif(const FrameContext& c, const QString& lacre)
{
    return lacre + QStringLiteral(" / S.I.F ") + relatorio(c, u"SIF");
}

// SoDoEdit and SemEdit are complements: two rows with these rules can put the consignee at
// different places, and exactly one of them gives a text, depending on whether the edit is empty.
Texto consignatario(const Posicao& p, const FrameContext& c, const Valores& v)
{
    TF_CertificadoInspecao& f = c.form;
    const QString edit = f.edit_consignatario().text();
    switch (p.regra) {
    case Regra::SoDoEdit:
        return edit.isEmpty() ? Texto() : corta(edit, p.largura);
    case Regra::SemEdit:
        // The cut is applied to the held consignee before the DIVERSOS rule, so a narrow `largura`
        // does not shorten the word "DIVERSOS" itself.
        return edit.isEmpty() ? Texto(layout::OuDiversos(f, corta(v.consignatario, p.largura))) : std::nullopt;
    case Regra::DoCabecalho:
        return layout::OuDiversos(f, v.consignatario);
    case Regra::DoFormulario:
        return layout::ComDiversos(f, f.edit_consignatario(), f.ConsignatarioAnterior);
    default:
        // `largura` cuts only what was typed in the edit; the held consignee goes out whole here,
        // as it does under DoCabecalho.
        return edit.isEmpty() ? layout::OuDiversos(f, v.consignatario) : corta(edit, p.largura);
    }
}

// SoDoEdit and SemEdit only decide whether the row prints; when it does, they leave the switch and
// share the Padrao text at the end. SoDiversos and SemDiversos are complements too, so one of a
// pair of such rows prints whatever ImprimeDiversos says. `largura` is not used for this field.
Texto destino(const Posicao& p, const FrameContext& c)
{
    TF_CertificadoInspecao& f = c.form;
    switch (p.regra) {
    case Regra::SoDoEdit:
        if (f.edit_destino().text().isEmpty())
            return std::nullopt;
        break;
    case Regra::SemEdit:
        if (!f.edit_destino().text().isEmpty())
            return std::nullopt;
        break;
    case Regra::DoRelatorio:
        return layout::OuDiversos(f, relatorio(c, u"DESTINO"));
    case Regra::SoDiversos:
        return f.ImprimeDiversos ? Texto(layout::TextoDiversos) : std::nullopt;
    case Regra::SemDiversos:
        return f.ImprimeDiversos ? std::nullopt : Texto(relatorio(c, u"DESTINO"));
    default:
        break;
    }
    // DESTINO is read as an argument, before the edit is looked at, so the report needs that
    // column even when the typed destination is the one printed.
    return layout::ComDiversos(f, f.edit_destino(), relatorio(c, u"DESTINO"));
}

Texto origem(const Posicao& p, const FrameContext& c)
{
    TF_CertificadoInspecao& f = c.form;
    const host::EditControl& edit = f.edtEstabelecimentoOrigem();
    // A function, so that the rules which do not need the column, or find CheckBox2 ticked, do not
    // read it.
    const auto estabelecimento = [&c] { return relatorio(c, u"ESTABELECIMENTO_ORIGEM"); };
    switch (p.regra) {
    case Regra::SemEdtSif:
        return layout::Origem(f, layout::ComEdtSif::Nao);
    case Regra::ComMarca:
    case Regra::ComMarcaForaDoMetodoC:
        // Tested before METODO_C: the transfer edit prints under both rules and in both
        // configurations, and only the report's text is held back below.
        if (f.CheckBox2().checked())
            return edit.text();
        if (p.regra == Regra::ComMarcaForaDoMetodoC && MetodoC())
            return std::nullopt;
        return origemOu(c, [&] { return marcaSif(c, relatorio(c, u"MARCA")); });
    case Regra::SoTransferencia:
        return f.CheckBox2().checked() ? Texto(edit.text()) : std::nullopt;
    case Regra::Informado:
        return informado(c, edit, estabelecimento);
    case Regra::TransferenciaDoRelatorio:
        return transferencia(c, edit, estabelecimento);
    case Regra::SeNaoVazio: {
        const QString texto = estabelecimento();
        return texto.isEmpty() ? Texto() : texto;
    }
    case Regra::MarcaSifSeVazio:
        // The complement of SeNaoVazio: with a row of each, either the establishment or the brand
        // given in `texto` prints, not both. Here `texto` stands in for the MARCA column.
        return estabelecimento().isEmpty() ? Texto(marcaSif(c, p.texto)) : std::nullopt;
    case Regra::TransferenciaRelatorioOuSif:
        // The ticked box is all that sets this rule apart; otherwise it goes on into
        // RelatorioOuSif, so a change there changes both.
        if (f.CheckBox2().checked())
            return edit.text();
        [[fallthrough]];
    case Regra::RelatorioOuSif:
        return origemOu(c, [&c] { return QStringLiteral("S.I.F ") + relatorio(c, u"SIF"); });
    default:
        return layout::Origem(f, layout::ComEdtSif::Sim);
    }
}

// Remetente and Embarcador: `edit` the transfer edit, `cabecalho` the held value, `coluna` the report's.
Texto remetenteOuEmbarcador(const Posicao& p, const FrameContext& c, const host::EditControl& edit,
                            const QString& cabecalho, QStringView coluna)
{
    // The column is read only if the chosen rule calls this; SifEmpresa, DoCabecalho and Padrao do
    // without it.
    const auto doRelatorio = [&c, coluna] { return relatorio(c, coluna); };
    switch (p.regra) {
    case Regra::TransferenciaDoRelatorio:
        return transferencia(c, edit, doRelatorio);
    case Regra::Informado:
        return informado(c, edit, doRelatorio);
    case Regra::DoRelatorio:
        return doRelatorio();
    case Regra::DoCabecalho:
        return cabecalho;
    case Regra::SifEmpresa:
        // The prefix belongs to the held name alone: with the box ticked the transfer edit prints
        // without SIF_EMPRESA.
        return transferencia(c, edit, [&] { return relatorio(c, u"SIF_EMPRESA") + QStringLiteral(" - ") + cabecalho; });
    case Regra::EditOuRelatorio: {
        if (c.form.CheckBox2().checked())
            return edit.text();
        // This reads edit_remetente whichever field called, so the rule suits Remetente rows only.
        const QString texto = c.form.edit_remetente().text();
        return texto.isEmpty() ? doRelatorio() : texto;
    }
    default:
        return transferencia(c, edit, [&cabecalho] { return cabecalho; });
    }
}

Texto marca(const Posicao& p, const FrameContext& c)
{
    const host::EditControl& edit = c.form.edtMarca();
    // A `texto` in the row replaces MARCA for Padrao and Informado; DoRelatorio goes past it and
    // reads the column.
    const auto valor = [&] { return p.texto.isEmpty() ? relatorio(c, u"MARCA") : p.texto; };
    switch (p.regra) {
    case Regra::SoTransferencia:
        return c.form.CheckBox2().checked() ? Texto(edit.text()) : std::nullopt;
    case Regra::DoRelatorio:
        return relatorio(c, u"MARCA");
    case Regra::Informado:
        return informado(c, edit, valor);
    case Regra::NomeFantasiaSif:
        return transferencia(c, edit, [&c] {
            return relatorio(c, u"NOME_FANTASIA") + QStringLiteral(" - S.I.F.: ") + relatorio(c, u"SIF_EMPRESA");
        });
    default:
        return transferencia(c, edit, valor);
    }
}

// For this field `texto` is the name of a report column and not a text to print: a Padrao row with
// "PLACA_VEICULO" prints "ROD: " and that column's value. The three rules without a prefix choice,
// MeioTransporte, RodoviarioMeioTransporte and Placa, ignore it.
Texto veiculo(const Posicao& p, const FrameContext& c)
{
    switch (p.regra) {
    case Regra::Rotulo:
        return QStringLiteral("RODOVIARIO - ") +
               relatorio(c, p.texto.isEmpty() ? u"PLACA_VEICULO" : QStringView(p.texto));
    case Regra::MeioTransporte:
        return relatorio(c, u"MEIO_TRANSPORTE");
    case Regra::RodoviarioMeioTransporte:
        return QStringLiteral("Rodoviário - ") + relatorio(c, u"MEIO_TRANSPORTE");
    case Regra::Placa:
        return relatorio(c, u"PLACA_VEICULO");
    default:
        return QStringLiteral("ROD: ") + relatorio(c, p.texto.isEmpty() ? u"PLACAS" : QStringView(p.texto));
    }
}

Texto horaLacre(const Posicao& p, const FrameContext& c)
{
    switch (p.regra) {
    case Regra::Sempre:
        return layout::HoraLacre(c.form, layout::Lacre::Sempre);
    case Regra::LacreXXXXXX:
        return layout::HoraLacre(c.form, layout::Lacre::Substituto, QStringLiteral("XXXXXX"));
    case Regra::DoRelatorio:
        return relatorio(c, u"HORA_LACRE");
    case Regra::DoRelatorioSemLacre:
        // At the place of the report's departure time: it prints only when no seal time does, so that the two
        // never print over one another.
        if (layout::HoraLacre(c.form, layout::Lacre::SeNaoZero))
            return std::nullopt;
        return relatorio(c, u"HORA_LACRE");
    default:
        return layout::HoraLacre(c.form, layout::Lacre::SeNaoZero);
    }
}

Texto numeroLacre(const Posicao& p, const FrameContext& c)
{
    switch (p.regra) {
    case Regra::ComSif:
        // An empty seal number still prints here, as " / S.I.F " and the SIF; ComSifSeNaoVazio is
        // the rule that drops the row in that case.
        return lacreComSif(c, relatorio(c, u"NUMERO_LACRE"));
    case Regra::ComSifSeNaoVazio: {
        const QString lacre = relatorio(c, u"NUMERO_LACRE");
        return lacre.isEmpty() ? Texto() : lacreComSif(c, lacre);
    }
    default:
        return relatorio(c, u"NUMERO_LACRE");
    }
}

Texto vias(const Posicao& p, const FrameContext& c)
{
    switch (p.regra) {
    case Regra::Sempre:
        return layout::NumeroVias(c.form, layout::Vias::Sempre);
    case Regra::ComoDigitado:
        return layout::NumeroVias(c.form, layout::Vias::ComoDigitado);
    case Regra::TextoSeMaiorQueZero:
        if (!(c.form.edVias().value() > 0))
            return std::nullopt;
        // The text goes out as typed, so "3" stays "3", where Padrao formats it as "03".
        return c.form.edVias().text();
    default:
        return layout::NumeroVias(c.form, layout::Vias::SeMaiorQueZero);
    }
}

Texto cidade(const Posicao& p, const FrameContext& c)
{
    switch (p.regra) {
    case Regra::DoRelatorio:
        // `texto` is joined before the alignment, so it takes part of the width: a city of 8
        // characters with a suffix of 2 gets 14 blanks before it in the default 24.
        return layout::Cidade(relatorio(c, u"CIDADE") + p.texto, p.largura > 0 ? p.largura : 24);
    case Regra::ComoEsta:
        return empresa(c, u"CIDADE");
    case Regra::DoRelatorioComoEsta:
        // No alignment here: the text starts at the row's column, while the aligned rules end at a
        // fixed one.
        return corta(relatorio(c, u"CIDADE"), p.largura);
    default:
        return layout::Cidade(empresa(c, u"CIDADE") + p.texto, p.largura > 0 ? p.largura : 30);
    }
}

Texto quantidadeTotal(const Posicao& p, const FrameContext& c)
{
    switch (p.regra) {
    case Regra::TresDecimais:
        // The weight routine serves a quantity here because it is the one that writes three
        // decimals.
        return layout::Peso(c.quantidadePagina, p.largura > 0 ? p.largura : 9);
    case Regra::DoFormulario:
        // The total the form holds, where the other two rules print the sum of the page in hand.
        return layout::Quantidade(c.form.TotalQuantidade, p.largura > 0 ? p.largura : 10);
    default:
        return layout::Quantidade(c.quantidadePagina, p.largura > 0 ? p.largura : 10);
    }
}

Texto notas(const Posicao& p, const FrameContext& c, const Valores& v)
{
    switch (p.regra) {
    case Regra::DoRelatorio:
        return relatorio(c, u"NOTAS");
    case Regra::DaNota:
        // A table with a DaNota row needs Valores::itens set, since it is dereferenced here; the
        // other rules of this field leave it alone.
        return pornota::NotasDoQuadro(c.occasion, v.itens->notaEmCurso(), c.form.Q_RelatorioFrig());
    default:
        return layout::Notas(c.form);
    }
}

// The stand-alone form: every field as the user typed it.
Texto textoAvulso(const Posicao& p, const FrameContextAvulsa& c)
{
    // Neither the row's condition nor its rule is consulted on this form: a row prints whenever
    // its field has a case below.
    TF_CertificadoInspecaoAvulsa& f = c.form;
    switch (p.campo) {
    case Campo::Notas:
        return f.Edit8().text();
    case Campo::Serie:
        return f.Edit9().text();
    case Campo::PesoTotal:
        return layout::Peso(c.pesoPagina);
    case Campo::QuantidadeTotal:
        return layout::Quantidade(c.quantidadePagina, p.largura > 0 ? p.largura : 10);
    case Campo::Temperatura:
        // The blank is added even when both edits are empty, so the row still has a text of one
        // blank.
        return f.Edit10().text() + QStringLiteral(" ") + f.Edit11().text();
    case Campo::PontoEmbarque:
        return f.Edit12().text();
    case Campo::Remetente:
        return f.Edit13().text();
    case Campo::Consignatario:
        return f.Edit2().text();
    case Campo::Origem:
        return f.Edit14().text();
    case Campo::Embarcador:
        return f.Edit15().text();
    case Campo::Veiculo:
        return f.Edit3().text();
    case Campo::Destino:
        return f.Edit4().text();
    case Campo::HoraLacre:
        return f.Edit5().text();
    case Campo::NumeroLacre:
        // Edit14 is also the text of Origem, so a change to what that edit holds shows in both
        // places.
        return f.Edit6().text() + QStringLiteral(" / ") + f.Edit14().text();
    case Campo::Vias:
        return f.Edit7().text();
    case Campo::Cidade:
        return layout::Texto(f.Q_Empresa(), u"DESCRICAO_CIDADE");
    case Campo::Dia:
    case Campo::Mes:
    case Campo::Ano:
    case Campo::AnoDoisDigitos:
        return parteData(p.campo, layout::Hoje());
    case Campo::Texto:
        return p.texto;
    default:
        // Fields with no edit on this form, such as Marca, Sif or ListaSif, print nothing, so a
        // table may hold them.
        return std::nullopt;
    }
}

// The text a row prints now on the certificate form; nothing when its condition or its rule says so. The SIF
// list and Q_SIF's reopening do their work here.
Texto texto(const Posicao& p, const FrameContext& c, const Valores& v, int deslocamento)
{
    // Tested before anything else, so a row whose condition fails reads no column of its own and
    // does not reopen Q_SIF or print the SIF list.
    if (!vale(p.quando, c, v))
        return std::nullopt;
    TF_CertificadoInspecao& f = c.form;
    // The switch covers every Campo and has no default, so a compiler that warns of unhandled
    // enumerators points here when a field is added. Such a field also needs a look at especie and
    // textoAvulso, whose defaults would take it silently.
    switch (p.campo) {
    case Campo::Notas:
        return notas(p, c, v);
    case Campo::Serie:
        return f.edSerie().text();
    case Campo::PesoTotal:
        // The width is fixed at 15; the row's `largura` has no effect on the weight.
        return layout::Peso(p.regra == Regra::DoFormulario ? f.TotalPeso : c.pesoPagina, 15);
    case Campo::QuantidadeTotal:
        return quantidadeTotal(p, c);
    case Campo::Temperatura: {
        const Texto grau =
            layout::Temperatura(f, p.regra == Regra::Sempre ? layout::Grau::Sempre : layout::Grau::SeNaoZero);
        // A missing temperature leaves before the prefix is joined, so the label in `texto` does
        // not print alone.
        if (!grau || p.texto.isEmpty())
            return grau;
        return p.texto + *grau;
    }
    case Campo::PontoEmbarque: {
        const auto coluna = [&c] { return relatorio(c, u"PONTO_EMBARQUE"); };
        if (p.regra == Regra::DoRelatorio)
            return corta(coluna(), p.largura);
        if (p.regra == Regra::Informado)
            return corta(informado(c, f.edtPontoEmbarque(), coluna), p.largura);
        // The cut comes last, so it applies to the transfer edit's text as well as to the
        // report's.
        return corta(transferencia(c, f.edtPontoEmbarque(), coluna), p.largura);
    }
    case Campo::Remetente:
        return remetenteOuEmbarcador(p, c, f.edtRemetente(), v.remetente, u"REMETENTE");
    case Campo::Marca:
        return marca(p, c);
    case Campo::Consignatario:
        return consignatario(p, c, v);
    case Campo::Origem:
        return origem(p, c);
    case Campo::Embarcador:
        return remetenteOuEmbarcador(p, c, f.edtEmbarcador(), v.embarcador, u"EMBARCADOR");
    case Campo::Veiculo:
        return veiculo(p, c);
    case Campo::Destino:
        return destino(p, c);
    case Campo::HoraLacre:
        return horaLacre(p, c);
    case Campo::NumeroLacre:
        return numeroLacre(p, c);
    case Campo::Vias:
        return vias(p, c);
    case Campo::Cidade:
        return cidade(p, c);
    case Campo::Dia:
    case Campo::Mes:
    case Campo::Ano:
    case Campo::AnoDoisDigitos:
        return parteData(p.campo, data(p.regra, c, v));
    case Campo::Texto:
        return p.texto;
    case Campo::Sif:
        // ESTABELECIMENTO_ORIGEM is read only for this rule; a plain Sif row does not need the
        // column.
        if (p.regra == Regra::SeOrigemVazia && !relatorio(c, u"ESTABELECIMENTO_ORIGEM").isEmpty())
            return std::nullopt;
        return p.texto + relatorio(c, u"SIF");
    case Campo::NomeEmpresa:
        return empresa(c, u"NOME_EMPRESA");
    case Campo::ObservacaoGeral:
        return f.edObsGeral().text();
    case Campo::ObservacaoPedido1:
        return layout::ObservacaoPedido(f).primeira;
    case Campo::ObservacaoPedido2:
        return layout::ObservacaoPedido(f).segunda;
    case Campo::ListaSif: {
        // The list moves its own shift 5 columns a SIF; the frame's is back as it was afterwards.
        qint32 d = deslocamento;
        // The list writes itself during this call, so no text is returned and imprime adds
        // nothing. It takes the row's bare column and the shift apart, because the shift is what
        // it moves.
        layout::ListaSif(f, p.linha, p.coluna, p.texto, d, p.largura);
        return std::nullopt;
    }
    case Campo::ReabreSif: {
        db::Query& sif = f.Q_SIF();
        // The effect lasts beyond this row: put it in the table before the rows that need Q_SIF
        // reopened, as rows run in table order.
        sif.close();
        sif.open();
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// What a reader takes the row's text for (layout::Especie), which decides how it fits its room. On the
// stand-alone form every field is the text the user typed in its edit.
layout::Especie especie(const Posicao& p, Formulario formulario)
{
    using layout::Especie;
    // The kind must follow the text that texto or textoAvulso builds, so a rule that changes a
    // field's shape there needs its kind here too. Mes is not among the values: it is a name, and
    // takes the default kind.
    switch (p.campo) {
    case Campo::Notas:
        return Especie::Notas;
    case Campo::Serie:
    case Campo::PesoTotal:
    case Campo::QuantidadeTotal:
    case Campo::HoraLacre:
    case Campo::Vias:
    case Campo::Dia:
    case Campo::Ano:
    case Campo::AnoDoisDigitos:
        return Especie::Valor;
    case Campo::Temperatura:
        return Especie::Grau;
    case Campo::Marca:
        return formulario == Formulario::Certificado && p.regra == Regra::NomeFantasiaSif ? Especie::Registro
                                                                                            : Especie::Texto;
    case Campo::Origem:
    case Campo::Sif:
        return Especie::Registro;
    case Campo::Veiculo:
        if (formulario == Formulario::Avulso)
            return Especie::PlacaEquipamento;
        // These cases mirror the rules of veiculo; one not listed is taken for "ROD: " and plates,
        // as it is there.
        switch (p.regra) {
        case Regra::Rotulo:
            return Especie::PlacaRotulo;
        case Regra::MeioTransporte:
        case Regra::RodoviarioMeioTransporte:
            return Especie::PlacaEquipamento;
        case Regra::Placa:
            return Especie::Valor;
        default:
            return Especie::PlacasRod;
        }
    case Campo::NumeroLacre:
        // Only the certificate form's Padrao prints the bare seal number. The other rules join a
        // SIF to it, and the stand-alone form joins Edit14, so those count as a compound text.
        return formulario == Formulario::Certificado && p.regra == Regra::Padrao ? Especie::Valor : Especie::Lacres;
    case Campo::Texto:
        return Especie::Rotulo;
    default:
        return Especie::Texto;
    }
}

}  // namespace

// A year 2031 gives "2031" for Ano and "31" for AnoDoisDigitos. Any field other than the three
// named gets the four-digit year, so callers pass only the date fields.
QString parteData(Campo campo, const QDateTime& data)
{
    switch (campo) {
    case Campo::Dia:
        return layout::Dia(data);
    case Campo::Mes:
        return layout::Mes(data);
    case Campo::AnoDoisDigitos:
        return layout::AnoDe(data, layout::Ano::Dois);
    default:
        return layout::AnoDe(data, layout::Ano::Quatro);
    }
}

textprint::CutRule corte(const Posicao& p, const QString& texto, Formulario formulario)
{
    return layout::Corte(especie(p, formulario), texto);
}

// Answers from the row alone, without reading a query. A Quando::dados condition does not count,
// because vale gets that value from the query itself and not from the context.
bool leRamo(const Posicao& p)
{
    for (const ColumnAt& c : p.colunas)
        if (c.ramoUm)
            return true;
    return p.regra == Regra::HojeForaDoRamoUm || p.regra == Regra::HojeForaDoRamoUmEmPaginaCheia;
}

void imprime(textprint::TextPagePrinter& impressora, const std::vector<Posicao>& tabela, const FrameContext& ctx,
             const Valores& valores, int deslocamento)
{
    for (const Posicao& p : tabela) {
        // Each row is written before the next is read, so if a read raises an error, the rows
        // before it have already gone to the printer.
        const std::optional<QString> t = texto(p, ctx, valores, deslocamento);
        // Tests that there is a text, not that it is non-empty.
        if (t) {
            // The row's own column is the fallback when no entry of `colunas` matches. The shift
            // is added after the choice, so it moves special columns too: column 22 with a shift
            // of 3 prints at 25.
            const int coluna = layout::ColumnFor(p.colunas, p.coluna, ctx.occasion, ctx.imprimeDados);
            layout::escreveComCorte(impressora, p.linha, coluna + deslocamento, *t, p.write, corte(p, *t));
        }
    }
}

void imprime(textprint::TextPagePrinter& impressora, const std::vector<Posicao>& tabela,
             const FrameContextAvulsa& ctx, int deslocamento)
{
    for (const Posicao& p : tabela) {
        const std::optional<QString> t = textoAvulso(p, ctx);
        if (t) {
            const int coluna = layout::ColumnFor(p.colunas, p.coluna, ctx.occasion, ctx.imprimeDados);
            // The form is named because corte takes the certificate form by default, and there the
            // row's rule would influence the kind.
            layout::escreveComCorte(impressora, p.linha, coluna + deslocamento, *t, p.write,
                                    corte(p, *t, Formulario::Avulso));
        }
    }
}

std::function<void(FrameOccasion, const pageloop::Totais&)> porPagina(textprint::TextPagePrinter& impressora,
                                                                       const std::vector<Posicao>& tabela,
                                                                       TF_CertificadoInspecao& form,
                                                                       const Valores& valores)
{
    // All four are held by reference: the printer, table, form and values must outlive the
    // returned function. In return, a change the layout makes to `valores` between pages shows in
    // the next frame.
    return [&impressora, &tabela, &form, &valores](FrameOccasion ocasiao, const pageloop::Totais& t) {
        // The footer branch is given as 0 and no shift is passed, so on these frames
        // HojeForaDoRamoUm prints today's date.
        imprime(impressora, tabela, {form, ocasiao, 0, t.peso, t.quantidade}, valores);
    };
}

}  // namespace zorla::quadro
