/*
 * Settles the texts of a certificate's frame from the form's edits, the report query and
 * fallbacks, and writes them to the page with a rule for cutting them when room is short.
 * printFrame() walks a table of rows: a row whose text function returns nothing is skipped, any
 * other goes through CorteSeparado() and escreveComCorte() to the page printer. escreve() does the
 * same for a single text, with the rule Corte() gives for its kind. The query readers take the
 * current record, so the query must be positioned before they are called.
 */
#include "printing/engine/LayoutToolkit.h"

#include "framework/Rotinas.h"
#include "platform/DateTime.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
#include "platform/ui/LibraryApp.h"

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>

namespace zorla::layout {

namespace {
Q_LOGGING_CATEGORY(lcQuadro, "zorla.printing.frame", QtWarningMsg)
}  // namespace

// Strips every character up to and including the blank from both ends, so tabs and line breaks go
// too, while a no-break space stays. A text of blanks only ends with first past last and gives an
// empty text.
QString Trim(const QString& texto)
{
    qsizetype first = 0;
    qsizetype last = texto.size() - 1;
    while (first <= last && texto.at(first).unicode() <= ' ')
        ++first;
    while (last >= first && texto.at(last).unicode() <= ' ')
        --last;
    return texto.mid(first, last - first + 1);
}

// Consumes the piece from texto, so that the next call goes on where this one stopped. The removal
// counts the piece before it is trimmed, so blanks at its edges are used up with it.
QString Fatia(TF_CertificadoInspecao& form, QString& texto, int largura)
{
    const QString pedaco = fmt::leftChars(texto, largura);
    texto.remove(0, pedaco.size());
    return form.RetiraQuebraLinha(Trim(pedaco));
}

QString Texto(db::DataSet& ds, QStringView coluna)
{
    return ds.field(coluna).asString();
}

double Numero(db::DataSet& ds, QStringView coluna)
{
    return ds.field(coluna).asFloat();
}

qint64 Inteiro(db::DataSet& ds, QStringView coluna)
{
    return ds.field(coluna).asInteger();
}

QDateTime Data(db::DataSet& ds, QStringView coluna)
{
    db::Field& f = ds.field(coluna);
    // A null column becomes an invalid date, which callers can test with isValid().
    return f.isNull() ? QDateTime() : f.asDateTime();
}

QDateTime Hoje()
{
    return ui::LibraryApp::instance().now();
}

QString Dia(const QDateTime& data)
{
    return fmt::formatDateTime(QStringLiteral("DD"), data);
}

QString Mes(const QDateTime& data)
{
    return NomeMes(quint8(DecompoeDataHora(data).Mes));
}

QString AnoDe(const QDateTime& data, Ano digitos)
{
    return fmt::formatDateTime(digitos == Ano::Quatro ? QStringLiteral("YYYY") : QStringLiteral("YY"), data);
}

// The date typed in the form wins, then padrao(), which is called only when the form has none,
// then today.
QDateTime DataEmissao(TF_CertificadoInspecao& form, const std::function<QDateTime()>& padrao)
{
    const host::DateEditControl& edit = form.edit_data_emissao();
    if (edit.hasDate())
        return makeDateTime(edit.date());
    const QDateTime data = padrao();
    if (data.isValid())
        return data;
    return makeDateTime(Hoje().date());
}

QString Peso(double valor, int largura)
{
    return AlinhaDireita(fmt::formatFloat(QStringLiteral(",0.000"), valor), largura);
}

QString Quantidade(double valor, int largura)
{
    return AlinhaDireita(fmt::formatFloat(QStringLiteral(",0.00"), valor), largura);
}

QString Cidade(const QString& cidade, int largura)
{
    return AlinhaDireita(cidade, largura);
}

// The edit counts as filled only when something besides blanks is in it, but its text is then
// returned untrimmed.
QString Cabecalho(const host::EditControl& edit, db::DataSet& relatorio, QStringView coluna)
{
    const QString texto = edit.text();
    return Trim(texto).isEmpty() ? Texto(relatorio, coluna) : texto;
}

// Unlike Cabecalho(), the test is literal: a single blank typed in the edit is enough to keep the
// NOTAS column off the page.
QString Notas(TF_CertificadoInspecao& form)
{
    const QString texto = form.edit_notas().text();
    return texto.isEmpty() ? Texto(form.Q_RelatorioFrig(), u"NOTAS") : texto;
}

// Order of choice: the edit, then TextoDiversos when the form prints it, then valor. AntesDoEdit
// puts TextoDiversos ahead of the edit. With Teste::Literal an edit holding only blanks counts as
// filled and prints as blanks; otherwise it falls through to the next choice.
QString ComDiversos(TF_CertificadoInspecao& form, const host::EditControl& edit, const QString& valor, Teste teste,
                    Diversos ordem)
{
    const QString texto = edit.text();
    const bool temEdit = teste == Teste::Literal ? !texto.isEmpty() : !Trim(texto).isEmpty();
    if (ordem == Diversos::AntesDoEdit && form.ImprimeDiversos)
        return TextoDiversos;
    if (temEdit)
        return texto;
    if (form.ImprimeDiversos)
        return TextoDiversos;
    return valor;
}

QString OuDiversos(TF_CertificadoInspecao& form, const QString& valor)
{
    return form.ImprimeDiversos ? TextoDiversos : valor;
}

std::function<void()> VerificaDiversosPrimeiraLinha(TF_CertificadoInspecao& form)
{
    db::Query& relatorio = form.Q_RelatorioFrig();
    // Both texts are copied now, from the record the query stands on, so the returned function
    // still compares with them after the query has moved. The form is held by reference and must
    // outlive the function.
    return [&form, consignatario = Texto(relatorio, u"CONSIGNATARIO"), destino = Texto(relatorio, u"DESTINO")] {
        form.VerificaDiversos(consignatario, destino);
    };
}

// With the box checked the edit is used even when it is empty; there is no fallback to valor.
QString Transferencia(TF_CertificadoInspecao& form, const host::EditControl& edit, const QString& valor)
{
    return form.CheckBox2().checked() ? edit.text() : valor;
}

// The checked box takes the origin edit as it stands, even empty. Otherwise the query's own origin
// comes first, then the SIF typed in the form if the caller allows it, then the query's SIF: with
// no origin and "1234" typed, ComEdtSif::Sim gives "SIF - 1234".
QString Origem(TF_CertificadoInspecao& form, ComEdtSif sif)
{
    if (form.CheckBox2().checked())
        return form.edtEstabelecimentoOrigem().text();
    db::Query& relatorio = form.Q_RelatorioFrig();
    const QString origem = Texto(relatorio, u"ESTABELECIMENTO_ORIGEM");
    if (!origem.isEmpty())
        return origem;
    const QString edtSif = form.EdtSIF().text();
    if (sif == ComEdtSif::Sim && !Trim(edtSif).isEmpty())
        return QStringLiteral("SIF - ") + edtSif;
    return QStringLiteral("SIF - ") + Texto(relatorio, u"SIF");
}

std::optional<QString> Temperatura(TF_CertificadoInspecao& form, Grau regra)
{
    const QString grau = form.edGrau1().text();
    // The comparison is with the text "0", not with the number, so "0,0" or an empty edit still
    // prints.
    if (regra == Grau::SeNaoZero && grau == QLatin1String("0"))
        return std::nullopt;
    return grau + QLatin1Char(' ') + form.edGrau2().text();
}

std::optional<QString> HoraLacre(TF_CertificadoInspecao& form, Lacre regra, const QString& substituto)
{
    const host::TimeEditControl& edit = form.AdrockDateTimeEdit3();
    // A zero time under any other rule falls through and is printed as a time.
    if (edit.isZero()) {
        if (regra == Lacre::SeNaoZero)
            return std::nullopt;
        if (regra == Lacre::Substituto)
            return substituto;
    }
    const QTime hora = edit.time().isValid() ? edit.time() : QTime(0, 0);
    return fmt::formatDateTime(QStringLiteral("tt"), makeDateTime(fmt::zeroDate(), hora));
}

std::optional<QString> NumeroVias(TF_CertificadoInspecao& form, Vias regra)
{
    const host::NumEditControl& vias = form.edVias();
    switch (regra) {
    case Vias::ComoDigitado:
        return vias.text();
    case Vias::Sempre:
        return fmt::formatFloat(QStringLiteral("00"), vias.value());
    case Vias::SeMaiorQueZero:
        break;
    }
    // The negated test also drops a value that is not a number, which valor <= 0 would let
    // through.
    const double valor = vias.value();
    if (!(valor > 0))
        return std::nullopt;
    return fmt::formatFloat(QStringLiteral("00"), valor);
}

void ListaSif(TF_CertificadoInspecao& form, int linha, int coluna, const QString& prefixo, qint32& deslocamento,
              int limite)
{
    db::Query& sif = form.Q_SIF();
    // Reopening runs the query again, so the list starts from fresh records whatever was read
    // before.
    sif.close();
    sif.open();
    // The loop advances the caller's deslocamento by 5 per SIF; this puts the first value back on
    // every way out, also when a read throws, so the fields printed next keep their shift.
    struct Restaura {
        qint32& campo;
        const qint32 valor;
        ~Restaura() { campo = valor; }
    } restaura{deslocamento, deslocamento};
    // The last column a SIF may take: one blank before the next field of the line, shifted as the frame is.
    const int ultima = limite + deslocamento - 2;
    // The list is one text: its entries, 5 columns apart, read as the list they are (",1234,4321"). An entry
    // longer than its 5 columns has its room up to the next one, one blank before it when that one starts with a
    // character; a SIF longer than that room gives way to the fill mark ("#") after its prefix, never printing
    // its first digits (they would read as another SIF).
    const int inicioLista = coluna + deslocamento;
    QString lista;
    QStringList fora, preenchidos;
    // A read that fails leaves the SIFs read so far printed, as a list written SIF by SIF would.
    struct Escreve {
        TF_CertificadoInspecao& form;
        const int linha, coluna;
        const QString& lista;
        const QString& prefixo;
        ~Escreve()
        {
            // Moved or cut, the list stops between two of its entries.
            if (!lista.isEmpty())
                escreveComCorte(form.RDprint1(), linha, coluna, lista, ImpF64, {.pieces = prefixo});
        }
    } escreveLista{form, linha, inicioLista, lista, prefixo};
    qsizetype inicioAnterior = -1;  // where the entry printed last starts in the list
    for (sif.first(); !sif.eof(); sif.next()) {
        const QString numero = Texto(sif, u"SIF");
        const QString texto = prefixo + numero;
        const int inicio = coluna + deslocamento;
        // Once one SIF does not fit, all later ones are left out as well, even shorter ones, so
        // the printed list is an unbroken beginning of the full one.
        if (fora.isEmpty() && inicio + int(texto.size()) - 1 <= ultima) {
            const int offset = inicio - inicioLista;
            const bool comCaractere = !texto.isEmpty() && texto.at(0) != u' ';
            // The entry before runs into this one's columns. With prefix ",", ",1234" fills
            // columns 0 to 4 and stays whole, but ",12345" has length 6 over offset 5: cabe is 4,
            // so it becomes ",###" and one blank precedes the next entry. The last entry placed
            // has no follower and is never shortened here.
            if (lista.size() > offset && inicioAnterior >= 0) {
                const qsizetype cabe = std::max(0, comCaractere ? offset - 1 : offset) - inicioAnterior;
                preenchidos << Trim(lista.mid(inicioAnterior + prefixo.size()));
                lista = lista.left(inicioAnterior) + prefixo.left(cabe) +
                        QString(std::max<qsizetype>(0, cabe - prefixo.size()), textprint::FillMark);
                while (lista.endsWith(u' '))
                    lista.chop(1);
            }
            // Padding to the offset keeps the entries on their 5-column grid after a short or
            // shortened one.
            lista = lista.leftJustified(offset, u' ') + texto;
            inicioAnterior = offset;
        } else {
            // The number is kept without its prefix, for the warning below.
            fora << Trim(numero);
        }
        deslocamento += 5;
    }
    if (!preenchidos.isEmpty())
        qCWarning(lcQuadro).noquote() << QStringLiteral("line %1: the SIF list gives each SIF 5 columns; longer ones, "
                                                        "which the next would cut, print as the fill mark: %2")
                                             .arg(linha)
                                             .arg(preenchidos.join(QStringLiteral(", ")));
    if (!fora.isEmpty())
        qCWarning(lcQuadro).noquote() << QStringLiteral("line %1: the SIF list stops before column %2, where the next "
                                                        "field begins; left out: %3")
                                             .arg(linha)
                                             .arg(ultima + 2)
                                             .arg(fora.join(QStringLiteral(", ")));
}

// Turns a separator into a cut rule. In the first mode the number at the start stays whole: with
// separator " A ", "-18 A -20" has its first digit at 1 and the separator at 3, so wholeStart is
// 3. Otherwise the last separator counts: with " / ", "ABC / 123" gives keepEnd 6, the separator
// and what follows it. A text without the separator gets the default rule, except in the first
// mode, where a text with a digit is then kept whole.
textprint::CutRule CorteSeparado(const QString& texto, const Separador& separador)
{
    if (separador.numeroInicialInteiroOuNada) {
        const auto digito = std::find_if(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); });
        if (digito == texto.end() || separador.texto.isEmpty())
            return {};
        // The search starts at the digit, so a separator standing before the number does not end
        // it.
        const qsizetype fim = texto.indexOf(separador.texto, digito - texto.begin());
        return {.wholeStart = int(fim < 0 ? texto.size() : fim)};
    }
    const qsizetype em = separador.texto.isEmpty() ? -1 : texto.lastIndexOf(separador.texto);
    if (em < 0)
        return {};
    if (separador.valoresInteirosOuNada)
        return {.pieces = separador.texto};
    return {.keepEnd = int(texto.size() - em), .joint = separador.solto};
}

namespace {

bool temDigito(QStringView texto)
{
    return std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); });
}

bool temLetra(QStringView texto)
{
    return std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.isLetter(); });
}

// A word of marks only ("-", ":", "/"): it joins, it says nothing.
bool soMarcas(QStringView texto)
{
    return std::none_of(texto.begin(), texto.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A registration number at the end of a text with its label: the number (the last word, holding a digit), the
// label before it (the word before, with letters and no digit, past words of marks only), and the joint before
// them (the blanks and words of marks only that follow the last word of what stands before). The end kept whole
// runs from the joint; with nothing before it, it is the whole text.
textprint::CutRule CorteRegistro(const QString& texto)
{
    struct Palavra {
        qsizetype inicio, fim;
    };
    // Words are kept as positions, not copies, because the rule is measured in characters of
    // texto, blanks included.
    std::vector<Palavra> palavras;
    for (qsizetype i = 0; i < texto.size();) {
        if (texto.at(i) == u' ') {
            ++i;
            continue;
        }
        qsizetype f = i;
        while (f < texto.size() && texto.at(f) != u' ')
            ++f;
        palavras.push_back({i, f});
        i = f;
    }
    const auto palavra = [&](qsizetype k) {
        return QStringView(texto).mid(palavras[k].inicio, palavras[k].fim - palavras[k].inicio);
    };
    // Without a digit in the last word there is no number to protect, and the default rule
    // applies.
    if (palavras.empty() || !temDigito(palavra(qsizetype(palavras.size()) - 1)))
        return {};
    qsizetype unidade = qsizetype(palavras.size()) - 1;
    qsizetype k = unidade - 1;
    while (k >= 0 && soMarcas(palavra(k)))
        --k;
    // In "ANA - REG 1234" the label REG joins the unit: it starts at 6, ANA ends at 3, so keepEnd
    // is 11 and joint is 3. In "LOTE 12 34" the word before the number has a digit and is no
    // label, so only " 34" is kept: keepEnd 3, joint 1.
    if (k >= 0 && temLetra(palavra(k)) && !temDigito(palavra(k))) {
        unidade = k;
        --k;
        while (k >= 0 && soMarcas(palavra(k)))
            --k;
    } else {
        k = unidade - 1;
        while (k >= 0 && soMarcas(palavra(k)))
            --k;
    }
    const qsizetype inicioJunta = k >= 0 ? palavras[k].fim : 0;
    return {.keepEnd = int(texto.size() - inicioJunta), .joint = int(palavras[unidade].inicio - inicioJunta),
            .fill = true};
}

// A rule and the fill mark for a value of which nothing would be left.
textprint::CutRule comMarca(textprint::CutRule regra)
{
    regra.fill = true;
    return regra;
}

// Protects the value over its full length, with the fill mark asked for in case it has no room.
textprint::CutRule inteiro(const QString& texto)
{
    return {.wholeStart = int(texto.size()), .fill = true};
}

}  // namespace

textprint::CutRule Corte(Especie especie, const QString& texto)
{
    switch (especie) {
    case Especie::Texto:
        return {};
    case Especie::Rotulo:
        return {.fixed = true};
    case Especie::Valor:
        return inteiro(texto);
    case Especie::Notas:
        return comMarca(CorteSeparado(texto, SeparadorNotas));
    case Especie::Grau: {
        // Degrees of which nothing fits leave the fill mark: an empty room reads as no temperature taken.
        textprint::CutRule regra = CorteSeparado(texto, SeparadorGrau);
        // The mark is asked for only when a number was found; a text without digits is cut by the
        // default rule.
        regra.fill = regra.wholeStart > 0;
        return regra;
    }
    case Especie::PlacaRotulo:
        return comMarca(CorteSeparado(texto, SeparadorRotulo));
    case Especie::PlacasRod:
        return comMarca(CorteSeparado(texto, SeparadorRod));
    case Especie::PlacaEquipamento:
        if (texto.contains(SeparadorPlaca.texto))
            return comMarca(CorteSeparado(texto, SeparadorPlaca));
        // "PLACA: " and the plates, with no equipment before them: one value.
        if (Trim(texto).startsWith(SeparadorPlaca.texto.trimmed()))
            return inteiro(texto);
        return {};
    case Especie::Registro:
        return CorteRegistro(texto);
    // Several seals are cut by their separator; a text without it is taken as one value and kept
    // whole.
    case Especie::Lacres:
        if (texto.contains(SeparadorLacre.texto))
            return comMarca(CorteSeparado(texto, SeparadorLacre));
        return inteiro(texto);
    }
    return {};
}

// Gives at most two slices, and what is left after the second is dropped. Slices are counted in
// characters, so a word can be split between them. An empty remark leaves both empty.
FatiasPedido ObservacaoPedido(TF_CertificadoInspecao& form, int largura)
{
    FatiasPedido f;
    QString texto = Trim(Texto(form.Q_RelatorioFrig(), u"OBSERVACAO_CERTIFICADO"));
    if (texto.isEmpty())
        return f;
    f.primeira = Fatia(form, texto, largura);
    // Trimming before the second slice keeps blanks left at the break from using up its width.
    texto = Trim(texto);
    if (!texto.isEmpty())
        f.segunda = Fatia(form, texto, largura);
    return f;
}

// The first entry whose conditions hold wins, and one without conditions matches everything, so
// special entries must precede general ones. With {ramoUm true, 40} and then {no condition, 42},
// imprimeDados 1 gives 40 and 2 gives 42. With no match the row's own column is used.
int ColumnFor(const std::vector<ColumnAt>& columns, int column, FrameOccasion occasion, int imprimeDados)
{
    for (const ColumnAt& c : columns) {
        if (c.occasion && *c.occasion != occasion)
            continue;
        if (c.ramoUm && *c.ramoUm != (imprimeDados == 1))
            continue;
        return c.column;
    }
    return column;
}

template <class Form>
int BasicFrameRow<Form>::columnFor(const BasicFrameContext<Form>& ctx) const
{
    return ColumnFor(columns, column, ctx.occasion, ctx.imprimeDados);
}

// Tells whether some column entry looks at imprimeDados; a condition on the occasion does not
// count.
template <class Form>
bool BasicFrameRow<Form>::dependsOnBranch() const
{
    for (const ColumnAt& c : columns)
        if (c.ramoUm)
            return true;
    return false;
}

void escreve(textprint::TextPagePrinter& printer, int line, int column, const QString& text, Write write,
             Especie especie)
{
    escreveComCorte(printer, line, column, text, write, Corte(especie, text));
}

void escreveComCorte(textprint::TextPagePrinter& printer, int line, int column, const QString& text, Write write,
                     textprint::CutRule corte)
{
    // The page printer's verdict is not looked at: a refused text is simply missing from the page. Imp is
    // ImpF with the default font flags.
    corte.fixed = corte.fixed || write.fixo;
    printer.ImpF(line, column, text, write.kind == Write::ImpF ? write.flags : printer.FonteEstiloPadrao(), QColor(),
                 corte);
}

void escreveFixo(textprint::TextPagePrinter& printer, int line, int column, const QString& text, Write write)
{
    escreve(printer, line, column, text, fixo(write), Especie::Rotulo);
}

template <class Form>
void printFrame(textprint::TextPagePrinter& printer, const std::vector<BasicFrameRow<Form>>& rows,
                const BasicFrameContext<Form>& ctx, int deslocamento)
{
    // The shift is added after the column is chosen, so the table holds unshifted columns. An
    // empty text is still handed to the printer; only a missing one skips the row.
    for (const BasicFrameRow<Form>& row : rows) {
        const std::optional<QString> texto = row.text(ctx);
        if (texto)
            escreveComCorte(printer, row.line, row.columnFor(ctx) + deslocamento, *texto, row.write,
                            CorteSeparado(*texto, row.separador));
    }
}

// The template bodies live in this file, so other files can link only against the instances named
// here; a further form type needs its own pair.
template struct BasicFrameRow<TF_CertificadoInspecao>;
template void printFrame(textprint::TextPagePrinter&, const std::vector<FrameRow>&, const FrameContext&, int);

}  // namespace zorla::layout
