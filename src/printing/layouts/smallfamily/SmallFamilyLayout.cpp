/*
 * Prints one certificate or guide from a table of settings: a short-lived object holds the current
 * line, the page sums and the chosen page layout, and its steps run in a fixed order. Items,
 * observation and filler all move the same current line, which a page break sets back to the first
 * line. The layout must be chosen before any other step prints, and the header must be read before
 * the items move the report on. The frame rows are a working copy, shifted once for the whole
 * print.
 */
#include "printing/layouts/smallfamily/SmallFamilyLayout.h"

#include "framework/Rotinas.h"
#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/format/Text.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla::smallfamily {

using layout::FrameOccasion;

namespace {

// One print: the working values and the steps that use them.
class Impressao {
public:
    // Keeps references to the form and the member table, so both must outlive the object. The
    // layout pointer is still null here; the printing helpers work only after executa() has set
    // it.
    Impressao(TF_CertificadoInspecao& form, const Membro& m)
        : form_(form), m_(m), relatorio_(form.Q_RelatorioFrig()), impressora_(form.RDprint1())
    {
    }

    // Meant to run once per object, since the sums and the last printed line start from their
    // initial values and are not reset here.
    void executa()
    {
        // Step 1: the edible check of the orders, when the member runs one.
        int comestivel = 0;
        // Without a check the value stays 0, which step 3 treats like an edible value of 0.
        if (m_.verificacao != Verificacao::Nenhuma)
            comestivel = ComestivelPedidos(m_.programaComestivel);

        // Step 2: the page layout, the only one or the one the edible value or QuadroAlternativo chooses.
        bool alternativa = false;
        switch (m_.escolha) {
        case Escolha::Unica:
            break;
        case Escolha::Comestivel:
            // A member that runs the check just for its stop keeps the main layout even when the
            // value is 1.
            alternativa = m_.verificacao == Verificacao::Variante && comestivel == 1;
            break;
        case Escolha::QuadroAlternativo:
            alternativa = form_.QuadroAlternativo != 0;
            break;
        }
        p_ = alternativa ? &m_.alternativa : &m_.pagina;
        linha_ = p_->primeiraLinha;

        // Step 3: the report's first row and the header values the frames read.
        relatorio_.first();
        cabecalho_ = leCabecalho();
        valores_ = {cabecalho_.consignatario, cabecalho_.remetente, cabecalho_.embarcador, cabecalho_.dataEmissao};
        // Becomes 0 when the layout moves on for an edible value of 0 alone and the value is
        // another one; otherwise it is the layout's own advance.
        avancoAntes_ = p_->avancaSoComZero && comestivel != 0 ? 0 : p_->avancaAntes;
        quadro_ = p_->quadro;
        for (quadro::Posicao& p : quadro_)
            p.linha += avancoAntes_ - p_->avancaAntes;

        // Step 4: the entry lots of the printed orders stamped once, when the report has rows.
        if (!relatorio_.isEmpty())
            MarcaLotesEntrada(form_, m_.programaLotes);

        // Step 5: the items, a page break whenever the item area is full.
        while (!relatorio_.eof()) {
            if (linha_ + p_->folgaItens - p_->primeiraLinha >= p_->linhas)
                quebra(FrameOccasion::ItemPageEnd);
            imprimeItem();
            relatorio_.next();
            // Read after imprimeItem(), which may have moved the line on, so it holds the validity
            // line when one was printed. The report already stands on the next row, or at its end,
            // when VerificaDiversos() runs below.
            ultimaImpressa_ = linha_;
            ++linha_;
            form_.ConsignatarioInicial = cabecalho_.consignatario;
            form_.DestinoInicial = cabecalho_.destino;
            form_.SomaQuantidade = quantidade_;
            form_.SomaPeso = peso_;
            form_.VerificaDiversos();
        }

        // Steps 6 and 7: the observation made one line, then its lines padded with "*", a page break before
        // any that finds the area full.
        QString observacao = textoObservacao();
        const int W = p_->largura;
        // With a width of 100, a text of 250 characters gives three lines, the last with 50
        // characters and 50 "*". The text is shortened by the cut piece's length before the
        // padding is added. The width must be above 0, or the text would never get shorter.
        while (!observacao.isEmpty()) {
            if (cheia())
                quebra(FrameOccasion::CompletionPageEnd);
            QString linha = fmt::leftChars(observacao, W);
            observacao.remove(0, linha.size());
            linha += ReplicaCaractere(QLatin1Char('*'), W - int(linha.size()));
            escreve(linha_, p_->colunaObservacao, linha);
            ++linha_;
        }

        // Step 8: the filler of "*" down to the end of the item area.
        while (!cheia()) {
            escreve(linha_, p_->colunaObservacao, ReplicaCaractere(QLatin1Char('*'), W));
            ++linha_;
        }

        // Step 9: the last frame.
        imprimeQuadro(FrameOccasion::LastFrame);
    }

private:
    Cabecalho leCabecalho()
    {
        Cabecalho h;
        h.destino = layout::Texto(relatorio_, u"DESTINO");
        // These members get an empty sender and shipper and a null issue date, and the consignee
        // is not cut.
        if (m_.cabecalho == LeituraCabecalho::PrimeiraLinha) {
            h.consignatario = layout::Texto(relatorio_, u"CONSIGNATARIO");
            return h;
        }
        h.consignatario = layout::Cabecalho(form_.edit_consignatario(), relatorio_, u"CONSIGNATARIO");
        // The cut applies to the consignee from the edit as well as to the one from the report.
        if (m_.corteConsignatario > 0)
            h.consignatario = fmt::leftChars(h.consignatario, m_.corteConsignatario);
        h.remetente = layout::Cabecalho(form_.edit_remetente(), relatorio_, u"REMETENTE");
        h.embarcador = layout::Cabecalho(form_.edit_embarcador(), relatorio_, u"EMBARCADOR");
        h.dataEmissao = layout::DataEmissao(form_, [] { return layout::Hoje(); });
        return h;
    }

    QString textoObservacao()
    {
        QStringList partes;
        for (Fonte f : m_.fontes) {
            switch (f) {
            case Fonte::edObsGeral:
                partes << layout::Trim(form_.edObsGeral().text());
                break;
            case Fonte::Memo1:
                partes << layout::Trim(form_.Memo1().text());
                break;
            case Fonte::DBMemo1:
                partes << layout::Trim(form_.DBMemo1().text());
                break;
            }
        }
        // An empty source still adds its separator. A text of blanks alone gets no prefix but is
        // returned as it is, so it can still take up a line.
        const QString texto = UneLinhas(partes.join(m_.separador));
        return layout::Trim(texto).isEmpty() ? texto : PrefixoObservacao + texto;
    }

    // Leaves folgaItens out, so the observation and the filler may use lines that the item loop
    // keeps free.
    bool cheia() const { return linha_ - p_->primeiraLinha >= p_->linhas; }

    void escreve(int linha, int coluna, const QString& texto)
    {
        layout::escreve(impressora_, linha, coluna + m_.deslocamento, texto, layout::ImpF64);
    }

    void imprimeItem()
    {
        for (const pageloop::ColunaItem& c : p_->item)
            layout::escreve(impressora_, linha_, c.coluna + m_.deslocamento, c.texto(relatorio_), c.write, c.especie);
        if (p_->validade) {
            const QString validade = layout::Trim(layout::Texto(relatorio_, u"producao_validade_produto"));
            if (!validade.isEmpty() && form_.CheckBox1().checked()) {
                // The area is not tested again here, so folgaItens has to keep this line free.
                ++linha_;
                escreve(linha_, p_->validade->coluna,
                        validade + ReplicaCaractere(QLatin1Char('*'), p_->validade->largura - int(validade.size())));
            }
        }
        quantidade_ += layout::Numero(relatorio_, u"QUANTIDADE");
        peso_ += layout::Numero(relatorio_, u"PESO");
    }

    void imprimeQuadro(FrameOccasion ocasiao)
    {
        quadro::imprime(impressora_, quadro_, {form_, ocasiao, 0, peso_, quantidade_}, valores_, m_.deslocamento);
    }

    void quebra(FrameOccasion ocasiao)
    {
        imprimeQuadro(ocasiao);
        const int linhaContinua = ocasiao == FrameOccasion::ItemPageEnd && p_->continuaNaUltimaImpressa && ultimaImpressa_
                                      ? *ultimaImpressa_
                                      : linha_ + avancoAntes_ + p_->avancaDepois;
        // The marker reads apart from a packaging kind that ends right before it.
        layout::escreveFixo(impressora_, linhaContinua, p_->colunaContinua + m_.deslocamento, Continua,
                                layout::ImpF64);
        linha_ = p_->primeiraLinha;
        impressora_.NovaPagina();
        peso_ = 0;
        quantidade_ = 0;
    }

    TF_CertificadoInspecao& form_;
    const Membro& m_;
    db::Query& relatorio_;
    textprint::TextPagePrinter& impressora_;
    const Pagina* p_ = nullptr;
    Cabecalho cabecalho_;
    std::vector<quadro::Posicao> quadro_;
    quadro::Valores valores_;
    int avancoAntes_ = 0;
    int linha_ = 0;
    // Empty until the first item has been printed.
    std::optional<int> ultimaImpressa_;
    // Sums since the last page break, not of the whole report.
    double peso_ = 0, quantidade_ = 0;
};

}  // namespace

void run(TF_CertificadoInspecao* form, const Membro& membro)
{
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    Impressao(*form, membro).executa();
}

}  // namespace zorla::smallfamily
