// TbkCobranca's files: the remittance file a bank module writes, the recognition of a return file before
// its bank's module reads it, and the plain-text report of the file and its titles.
#include "charges/ModuloBanco.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"
#include "platform/PlatformText.h"
#include "platform/files/PrivateFile.h"
#include "platform/format/DateFormat.h"
#include "platform/format/Text.h"

#include <QFileInfo>

namespace zorla {

// Splits a file's text into its records without their line breaks. It works in three passes: drop
// the end-of-file mark, find out which break the file uses, then cut at that break. Empty lines in
// the middle are kept as empty records, and a last line without a break still counts. For example,
// "A", CR CR LF, "B", LF and a 0x1A mark give the two lines "A" and "B"; an empty text gives an
// empty list.
QStringList linhasDoArquivo(const QString& texto)
{
    // The old end-of-file mark goes first, at the very end or after the last line breaks.
    qsizetype n = texto.size();
    // fimDoTexto ends up just after the last character that isn't a line break, so a mark can be
    // found whether or not breaks follow it.
    qsizetype fimDoTexto = n;
    while (fimDoTexto > 0 && (texto.at(fimDoTexto - 1) == u'\r' || texto.at(fimDoTexto - 1) == u'\n'))
        --fimDoTexto;
    // Steps back over a run of marks, not just one. When there is none, marca stays equal to
    // fimDoTexto and the text is used as it is.
    qsizetype marca = fimDoTexto;
    while (marca > 0 && texto.at(marca - 1) == QChar(0x1A))
        --marca;
    // Only the marks are cut out; breaks that stood after them are joined back on. A 0x1A further
    // up in the text is left alone, as it may belong to a record.
    const QString semMarca = marca == fimDoTexto ? texto : texto.left(marca) + texto.mid(fimDoTexto);
    n = semMarca.size();

    // One kind of line break per file: CR LF, LF or CR. The CRs right before an LF belong to its break: CR CR LF
    // is the CR LF of a file that a transfer in text mode gave one CR more per line. A CR alone beside LFs could
    // be a break or a byte of a record.
    qsizetype crSozinho = 0, lf = 0;
    // The loop header doesn't advance i: each branch must do it, because a run of CRs is taken in
    // one step.
    for (qsizetype i = 0; i < n;) {
        const QChar c = semMarca.at(i);
        if (c == u'\n') {
            ++lf;
            ++i;
        } else if (c == u'\r') {
            // fim passes the whole run of CRs before deciding what it is. In CR CR LF the run ends
            // at an LF, so nothing is added to crSozinho, and the LF is counted on the next turn.
            qsizetype fim = i;
            while (fim < n && semMarca.at(fim) == u'\r')
                ++fim;
            // A run that reaches the end of the text has no LF after it either, so its CRs count
            // as lone ones. The test for the end must come first, as at(fim) would then be out of
            // range.
            if (fim == n || semMarca.at(fim) != u'\n')
                crSozinho += fim - i;
            i = fim;
        } else {
            ++i;
        }
    }
    // Refusing the file is the only choice that can't shift data: records are read by column, and
    // a break taken at the wrong place would move every field after it.
    if (crSozinho > 0 && lf > 0)
        throw Error(QStringLiteral("As quebras de linha do arquivo não se distinguem: ele tem CR sozinho e também LF "
                                   "(ou CR LF), e não é possível separar seus registros"));
    // A text with no break at all falls to LF; the search below then finds none and returns the
    // text as one line.
    const QChar quebra = crSozinho > 0 ? u'\r' : u'\n';

    QStringList linhas;
    qsizetype inicio = 0;
    while (inicio < n) {
        // The search starts at inicio, so two breaks in a row give an empty line between them.
        // When the text ends in a break, inicio reaches n and the loop stops without adding an
        // empty line.
        const qsizetype fim = semMarca.indexOf(quebra, inicio);
        if (fim < 0) {
            linhas.append(semMarca.mid(inicio));
            break;
        }
        // Only in an LF file are the CRs before the break dropped, as many as there are. The bound
        // at inicio keeps the cut inside the current line, so a line made of CRs alone becomes
        // empty. In a CR file each CR is a break of its own.
        qsizetype corte = fim;
        while (quebra == u'\n' && corte > inicio && semMarca.at(corte - 1) == u'\r')
            --corte;
        linhas.append(semMarca.mid(inicio, corte - inicio));
        inicio = fim + 1;
    }
    return linhas;
}

// ---- Remittance --------------------------------------------------------------------------------------------

namespace {

// The lines in Windows-1252, each ended by CR LF, replacing the file as a whole: the user named it, so a link, a
// folder or another account's file at the name is refused and left as it is, and the file written is private
// (platform/files/PrivateFile.h, replaceWhole).
void gravarLinhas(const QString& nomeArquivo, const QStringList& linhas)
{
    // Room for one byte per character plus the CR LF of each line: two lines of 240 characters
    // need 484 bytes. The writes through p have no bounds check, so this sum must cover whatever
    // the loop below writes.
    qsizetype tamanho = 0;
    for (const QString& l : linhas)
        tamanho += l.size() + 2;
    QByteArray bytes(tamanho, Qt::Uninitialized);
    char* p = bytes.data();
    for (const QString& l : linhas) {
        // Decided line by line, so one accented name sends only its own line through the encoder.
        bool ascii = true;
        for (QChar c : l)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {  // what the modules build: the characters are the bytes
            for (QChar c : l)
                *p++ = char(c.unicode());
        } else {  // a Windows-1252 character is one byte too
            const QByteArray b = fmt::encodeWindows1252(l);
            p = std::copy(b.cbegin(), b.cend(), p);
        }
        *p++ = '\r';
        *p++ = '\n';
    }
    // The buffer started uninitialized, so it is cut to the bytes really written; if the encoder
    // gives fewer bytes than the line has characters, no leftover reaches the file.
    bytes.truncate(p - bytes.constData());
    QString motivo;
    // All the bytes are ready before the file is touched, and a failure becomes an Error carrying
    // the reason, so the caller doesn't go on as if the remittance existed.
    if (!files::replaceWhole(nomeArquivo, bytes, &motivo))
        throw Error(platformText(PlatformMsg::CannotWriteFileReason).arg(nomeArquivo, motivo));
}

}  // namespace

namespace bkCobrancaArquivos {

// Has the bank's module fill the lines in memory and writes them only if it returns true. When the
// module returns false or throws, nothing is written at c.NomeArquivo. An empty collection is an
// Error, not a false result.
bool GerarRemessa(TbkCobranca& c)
{
    if (c.Titulos.Count() == 0)
        throw Error(
            QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    QStringList remessa;
    // A test remittance keeps its type; any other value is replaced in c itself. This matters
    // after LerRetorno, which leaves tmRetorno in the same object. It is done before the module
    // runs, so the module sees the corrected type.
    if (c.TipoMovimento != tmRemessa && c.TipoMovimento != tmRemessaTeste)
        c.TipoMovimento = tmRemessa;
    // The first title's bank picks the module for the whole collection; the banks of the other
    // titles aren't compared here. Items(0) depends on the empty check above.
    const QString banco = c.Titulos.Items(0)->Cedente.ContaBancaria.Banco.Codigo();
    const bool gerou = ChamadaBanco::gerarRemessa(banco, c, remessa);
    if (gerou)
        gravarLinhas(c.NomeArquivo, remessa);
    return gerou;
}

}  // namespace bkCobrancaArquivos

// ---- Return ------------------------------------------------------------------------------------------------

namespace bkCobrancaArquivos {

// Recognises the file by its first line and hands all the lines to the module of the bank named
// there. A missing file or an unknown header throws; false means fewer than three lines, or
// whatever made the module return false.
bool LerRetorno(TbkCobranca& c)
{
    // Cleared before any check, so a read that fails leaves the collection empty rather than
    // holding titles from an earlier file.
    c.Titulos.Clear();
    if (!QFileInfo::exists(c.NomeArquivo))
        throw Error(QStringLiteral("O arquivo %1 não foi localizado").arg(c.NomeArquivo));
    const QStringList retorno = linhasDoArquivo(fmt::readTextFile(c.NomeArquivo, files::Kind::ReturnFile));
    // Comes before first(), which needs a list that isn't empty. On this exit the layout and
    // movement type in c stay as they were.
    if (retorno.size() < 3)
        return false;

    const QString& cabecalho = retorno.first();
    QString banco;
    // The exact length of the header chooses the layout, and it also makes the column reads below
    // valid. A header with its trailing blanks cut off would match neither length and be refused.
    if (cabecalho.size() == 240) {
        c.LayoutArquivo = laCNAB240;
        // Index 142 is column 143 counted from 1, where CNAB240 tells a remittance from a return:
        // '2' is a return. LayoutArquivo is already set by then, so it stays changed even if this
        // throws.
        if (cabecalho.at(142) != QLatin1Char('2'))
            throw Error(c.NomeArquivo
                        + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
        banco = cabecalho.left(3);
    } else if (cabecalho.size() == 400) {
        c.LayoutArquivo = laCNAB400;
        if (!cabecalho.startsWith(QLatin1String("02RETORNO01COBRANCA")))
            throw Error(c.NomeArquivo
                        + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
        // In this layout the bank's code is in columns 77 to 79, not at the start of the line as
        // in CNAB240.
        banco = cabecalho.mid(76, 3);
    } else {
        c.LayoutArquivo = laOutro;
        throw Error(c.NomeArquivo
                    + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"));
    }
    // Set only once the header has been accepted, and before the module runs, so that the module
    // finds c already marked as a return.
    c.TipoMovimento = tmRetorno;
    return ChamadaBanco::lerRetorno(banco, c, retorno);
}

}  // namespace bkCobrancaArquivos

// ---- Report ------------------------------------------------------------------------------------------------

namespace {

// The texts are UTF-8 literals with accents, so they must be decoded with fromUtf8, as
// textoOcorrencia does, and not as Latin-1.
struct TextoOcorrencia {
    TTipoOcorrencia tipo;
    const char* texto;
};

// What the report says of each occurrence; the 17 that are not here are "Outra ocorrência não identificada".
constexpr TextoOcorrencia kTextosOcorrencia[] = {
    {toRemessaRegistrar, "Registrar o título no banco"},
    {toRemessaBaixar, "Baixar o título no banco"},
    {toRemessaDebitarEmConta, "Debitar em conta"},
    {toRemessaConcederAbatimento, "Conceder abatimento"},
    {toRemessaCancelarAbatimento, "Cancelar abatimento"},
    {toRemessaConcederDesconto, "Conceder desconto"},
    {toRemessaCancelarDesconto, "Cancelar desconto"},
    {toRemessaAlterarVencimento, "Alterar vencimento"},
    {toRemessaProtestar, "Protestar o título"},
    {toRemessaCancelarInstrucaoProtesto, "Cancelar instrução de protesto"},
    {toRemessaDispensarJuros, "Dispensar juros"},
    {toRemessaAlterarNomeEnderecoSacado, "Alterar nome e endereço do sacado"},
    {toRemessaOutrasOcorrencias, "Outras ocorrências de remessa"},
    {toRetornoRegistroConfirmado, "Registro do título foi confirmado"},
    {toRetornoRegistroRecusado, "Registro do título foi recusado"},
    {toRetornoComandoRecusado, "Comando recusado"},
    {toRetornoLiquidado, "O título foi liquidado"},
    {toRetornoBaixado, "O título foi baixado"},
    {toRetornoRecebimentoInstrucaoBaixar, "Recebimento de instrução para baixar título"},
    {toRetornoBaixaOuLiquidacaoEstornada, "Baixa / liquidação estornada"},
    {toRetornoTituloEmSer, "Título em ser"},
    {toRetornoRecebimentoInstrucaoConcederAbatimento, "Recebimento de instrução para conceder abatimento"},
    {toRetornoAbatimentoConcedido, "Abatimento concedido"},
    {toRetornoRecebimentoInstrucaoCancelarAbatimento, "Recebimento de instrução para cancelar abatimento"},
    {toRetornoAbatimentoCancelado, "Abatimento cancelado"},
    {toRetornoRecebimentoInstrucaoConcederDesconto, "Recebimento de instrução para conceder desconto"},
    {toRetornoDescontoConcedido, "Desconto concedido"},
    {toRetornoRecebimentoInstrucaoCancelarDesconto, "Recebimento de instrução para cancelar desconto"},
    {toRetornoDescontoCancelado, "Desconto cancelado"},
    {toRetornoRecebimentoInstrucaoAlterarDados, "Recebimento de instrução para alterar dados"},
    {toRetornoDadosAlterados, "Dados alterados"},
    {toRetornoRecebimentoInstrucaoAlterarVencimento, "Recebimento de instrução para alterar vencimento"},
    {toRetornoVencimentoAlterado, "Vencimento alterado"},
    {toRetornoRecebimentoInstrucaoProtestar, "Recebimento de instrução para protestar título"},
    {toRetornoProtestado, "Título protestado"},
    {toRetornoRecebimentoInstrucaoSustarProtesto, "Recebimento de instrução para sustar protesto"},
    {toRetornoProtestoSustado, "Protesto sustado"},
    {toRetornoDebitoEmConta, "Debitado em conta"},
    {toRetornoRecebimentoInstrucaoAlterarNomeSacado, "Recebimento de instrução para alterar nome do sacado"},
    {toRetornoNomeSacadoAlterado, "Nome do sacado alterado"},
    {toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, "Recebimento instrução para alterar endereço do sacado"},
    {toRetornoEnderecoSacadoAlterado, "Endereço do sacado alterado"},
    {toRetornoEncaminhadoACartorio, "Título encaminhado para cartório"},
    {toRetornoRetiradoDeCartorio, "Título retirado do cartório"},
    {toRetornoRecebimentoInstrucaoDispensarJuros, "Recebimento de instrucão para dispensar juros"},
    {toRetornoJurosDispensados, "Juros dispensados"},
    {toRetornoManutencaoTituloVencido, "Manutenção de título vencido"},
    {toRetornoRecebimentoInstrucaoAlterarTipoCobranca, "Recebimento de instrução para alterar tipo de cobrança"},
    {toRetornoTipoCobrancaAlterado, "Tipo de cobrança alterado"},
    {toRetornoDespesasProtesto, "Despesas com protesto"},
    {toRetornoDespesasSustacaoProtesto, "Despesas com sustação de protesto"},
    {toRetornoProtestoOuSustacaoEstornado, "Protesto ou sustação estornado"},
    {toRetornoDebitoTarifas, "Débito de tarifas"},
    {toRetornoOutrasOcorrencias, "Outra ocorrência de retorno"},
};

// Looks the type up in order and takes the first match. A type added to the enum without an entry
// in the table raises no error: it gets the general text at the end.
QString textoOcorrencia(TTipoOcorrencia tipo)
{
    for (const TextoOcorrencia& t : kTextosOcorrencia)
        if (t.tipo == tipo)
            return QString::fromUtf8(t.texto);
    return QStringLiteral("Outra ocorrência não identificada");
}

// Zero means "no date" in a title, so callers test for it first; this function would format it
// like any other date.
QString dataCurta(TDateTime d)
{
    return fmt::formatDateTime(QStringLiteral("ddddd"), leituraDe(d));
}

QString valor(Currency v)
{
    return v.formatar(QStringLiteral("#,##0.00"));
}

// Blanks alone count as not filled in. Callers pass several fields joined together to ask whether
// at least one of them has content.
bool preenchido(const QString& texto)
{
    return !texto.trimmed().isEmpty();
}

// The lines of a beneficiary (cedente non-null) or payer.
void linhasPessoa(QStringList& r, const TbkPessoa& p, const TbkCedente* cedente)
{
    // A CPF or CNPJ goes to its mask as the boleto prints it and the remittance files it (inscricaoDoTipo:
    // zero-filled to its kind's length, an alphanumeric CNPJ in upper case); one that is no valid number of its
    // kind, as its characters typed without the dots, slash and hyphen.
    const QString inscricao = inscricaoDoTipo(p.TipoInscricao, p.NumeroCPFCGC);
    // An invalid number is still printed, so the reader of the report can see what was entered.
    const QString numero = inscricao.isEmpty() ? semSeparadores(p.NumeroCPFCGC) : inscricao;
    // Only the two masked kinds use numero; tiOutro prints the number exactly as typed. There is
    // no default, so a new kind would get no name line until a case is added.
    switch (p.TipoInscricao) {
    case tiPessoaFisica:
        // Eleven places: "123.456.789-01".
        r << QStringLiteral(" Nome / CPF      : ") + p.Nome + QStringLiteral(" / ")
                + AplicarMascara(QStringLiteral("!###\\.###\\.###\\-##;0; "), numero);
        break;
    case tiPessoaJuridica:
        // Fourteen places: "12.345.678/0001-90". The doubled backslash is a single one in the
        // mask, where it makes the next character a literal.
        r << QStringLiteral(" Nome / CNPJ     : ") + p.Nome + QStringLiteral(" / ")
                + AplicarMascara(QStringLiteral("!##\\.###\\.###\\/####\\-##;0; "), numero);
        break;
    case tiOutro:
        r << QStringLiteral(" Nome / Inscrição: ") + p.Nome + QStringLiteral(" / ") + p.NumeroCPFCGC;
        break;
    }
    const TbkEndereco& e = p.Endereco;
    // One filled part is enough to print the whole address; the empty parts then leave their
    // separators behind.
    if (preenchido(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado.texto() + e.CEP.texto()))
        r << QStringLiteral(" Endereço        : ") + e.Rua + u' ' + e.Numero + u' ' + e.Complemento
                + QStringLiteral(" - ") + e.Bairro + QStringLiteral(" - ") + e.Cidade + QStringLiteral(" - ")
                + e.Estado.texto() + QStringLiteral(" - ") + AplicarMascara(QStringLiteral("#####\\-##;0; "), e.CEP);
    const TbkContaBancaria& c = p.ContaBancaria;
    // The bank's code alone decides this line: a branch or account number without it isn't shown.
    if (preenchido(c.Banco.Codigo()))
        r << QStringLiteral(" Banco/Ag./Conta : ") + c.Banco.Codigo() + u'-' + c.Banco.Digito() + QStringLiteral(" - ")
                + c.Banco.Nome() + QStringLiteral(" / ") + c.CodigoAgencia.trimmed() + QStringLiteral(" / ")
                + c.NumeroConta.trimmed() + u'-' + c.DigitoConta.trimmed();
    // The pointer is tested first because a payer comes with nullptr; the code and its digit are
    // TbkCedente fields that TbkPessoa doesn't offer here.
    if (cedente && preenchido(cedente->CodigoCedente + cedente->DigitoCodigoCedente))
        r << QStringLiteral(" Código cedente  : ") + cedente->CodigoCedente.trimmed() + u'-'
                + cedente->DigitoCodigoCedente.trimmed();
}

// Adds one title's block to r, from a blank line to a closing rule. The occurrence, the face value
// and the two person headings always appear; optional fields that are blank, zero or without a
// date leave no line.
void linhasTitulo(QStringList& r, TbkTitulo& t)
{
    r << QString() << QStringLiteral("Tipo ocorrência  : ") + textoOcorrencia(t.TipoOcorrencia);
    if (preenchido(t.MotivoRejeicaoComando))
        r << QStringLiteral("Motivo rejeição  : ") + t.MotivoRejeicaoComando;
    if (preenchido(t.SeuNumero))
        r << QStringLiteral("Seu número       : ") + t.SeuNumero;
    if (preenchido(t.NossoNumero)) {
        // Works on a copy, so the check digit is added to the report and not to the title. The
        // digit is calculated only when the account asks for it to be printed.
        QString nosso = t.NossoNumero;
        if (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1)
            nosso += u'-' + t.CalcularDigitoNossoNumero();
        r << QStringLiteral("Nosso número     : ") + nosso;
    }
    if (preenchido(t.Carteira))
        r << QStringLiteral("Carteira         : ") + t.Carteira;
    if (preenchido(t.NumeroDocumento))
        r << QStringLiteral("Número documento : ") + t.NumeroDocumento;

    // The labels are padded to one width so that the values line up; a new row should keep it.
    const struct {
        const char* rotulo;
        TDateTime data;
    } datas[] = {{"Data documento   : ", t.DataDocumento},
                 {"Data vencimento  : ", t.DataVencimento},
                 {"Data ocorrência  : ", t.DataOcorrencia},
                 {"Data crédito     : ", t.DataCredito}};
    for (const auto& d : datas)
        if (d.data != 0)
            r << QString::fromUtf8(d.rotulo) + dataCurta(d.data);

    // A default Currency serves as zero. The comparisons are strict, so a negative amount is left
    // out just like a zero one.
    const Currency zero;
    r << QStringLiteral("Valor documento  : ") + valor(t.ValorDocumento);
    if (t.ValorDespesaCobranca > zero)
        r << QStringLiteral("Despesa cobrança : ") + valor(t.ValorDespesaCobranca);
    if (t.DataAbatimento != 0)
        r << QStringLiteral("Abatimento até   : ") + dataCurta(t.DataAbatimento);
    if (t.ValorAbatimento > zero)
        r << QStringLiteral("Valor abatimento : ") + valor(t.ValorAbatimento);
    // The amount decides whether anything is printed; the date only chooses the wording. A
    // discount date with no amount gives no line, and interest below follows the same rule.
    if (t.ValorDesconto > zero) {
        if (t.DataDesconto != 0)
            r << QStringLiteral("Desconto até     : ") + dataCurta(t.DataDesconto)
              << QStringLiteral("Vr. desconto/dia : ") + valor(t.ValorDesconto);
        else
            r << QStringLiteral("Valor desconto   : ") + valor(t.ValorDesconto);
    }
    if (t.ValorMoraJuros > zero) {
        if (t.DataMoraJuros != 0)
            r << QStringLiteral("Juros a partir de: ") + dataCurta(t.DataMoraJuros)
              << QStringLiteral("Valor juros/dia  : ") + valor(t.ValorMoraJuros);
        else
            r << QStringLiteral("Valor mora/juros : ") + valor(t.ValorMoraJuros);
    }
    if (t.ValorOutrosCreditos > zero)
        r << QStringLiteral("Outros acréscimos: ") + valor(t.ValorOutrosCreditos);
    if (t.ValorIOF > zero)
        r << QStringLiteral("Valor IOF        : ") + valor(t.ValorIOF);
    if (t.DataCredito != 0) {
        // The bank's amount paid already holds the discounts, the rebate and the interest, whatever was paid
        // (less, more or just what was asked): the credit is what was paid less the bank's costs. Without an
        // amount paid, the credit is worked out from the face value.
        const Currency base = t.ValorCobrado > zero ? t.ValorCobrado
                                                    : t.ValorDocumento - t.ValorAbatimento - t.ValorDesconto
                                                          + t.ValorMoraJuros + t.ValorOutrosCreditos;
        // With 105.00 paid, 2.00 of collection cost and 1.00 of other expenses, this prints
        // 102.00. With nothing paid, a face value of 100.00, rebate 10.00, discount 5.00, interest
        // 2.00 and other credits 1.00 give a base of 88.00, and the same costs leave 85.00.
        r << QStringLiteral("Valor do crédito : ") + valor(base - t.ValorDespesaCobranca - t.ValorOutrasDespesas);
    }
    if (t.DataProtesto != 0)
        r << QStringLiteral("Protestar em     : ") + dataCurta(t.DataProtesto);
    if (t.DataBaixa != 0)
        r << QStringLiteral("Baixar em        : ") + dataCurta(t.DataBaixa);

    r << QStringLiteral("CEDENTE");
    // The same object goes in twice: as the person, for the common fields, and as the beneficiary,
    // for its code.
    linhasPessoa(r, t.Cedente, &t.Cedente);
    r << QStringLiteral("SACADO");
    linhasPessoa(r, t.Sacado, nullptr);

    QString instrucoes;
    for (const QString& l : t.Instrucoes)
        instrucoes += l + u'\n';
    // All the instructions go in as a single list entry with line breaks inside it, so the number
    // of entries in r isn't the number of printed lines.
    if (preenchido(instrucoes))
        r << QStringLiteral("<INSTRUÇÕES>     :") << instrucoes;
    r << QString() << QString(80, u'-');
}

}  // namespace

namespace bkCobrancaArquivos {

// Builds the report in memory and returns it without writing a file. With no titles, only the
// heading between the two rules comes back.
QStringList GerarRelatorio(const TbkCobranca& c)
{
    // The enum value is the index here and in kMovimentos, with no bounds check. The texts must
    // stay in the enum's order, and a new enum value needs its text added at the same position.
    static const char* const kLayouts[] = {"Layout do arquivo: CNAB240", "Layout do arquivo: CNAB400",
                                           "Layout do arquivo: Outro"};
    static const char* const kMovimentos[] = {"Tipo de movimento: Remessa", "Tipo de movimento: Retorno",
                                              "Tipo de movimento: Remessa - Teste",
                                              "Tipo de movimento: Retorno - Teste", "Tipo de movimento: Outro"};
    QStringList r;
    r << QString(80, u'=') << QString() << QStringLiteral("Nome do arquivo  : ") + c.NomeArquivo
      << QStringLiteral("Número do arquivo: ") + QString::number(c.NumeroArquivo)
      << QStringLiteral("Data do arquivo  : ") + fmt::formatDateTime(QStringLiteral("c"), leituraDe(c.DataArquivo))
      << QString::fromUtf8(kLayouts[c.LayoutArquivo]) << QString::fromUtf8(kMovimentos[c.TipoMovimento]) << QString()
      << QString(80, u'=');
    for (int i = 0; i < c.Titulos.Count(); ++i)
        linhasTitulo(r, *c.Titulos.Items(i));
    return r;
}

}  // namespace bkCobrancaArquivos

}  // namespace zorla
