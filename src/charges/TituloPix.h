#pragma once
// The PIX routines as a boleto title reaches them: TbkTitulo's PIX methods hand over to namespace TituloPix
// (declared with the title in bkCobranca.h, defined in TituloPix.cpp).
//
// The title calls the routines of UQrCode only through one table of functions. The table in place holds
// the real routines; a test puts its own in place for a scope (TrocaRotinasPix) to see the records the
// title passes and to script answers and exceptions. Production code never replaces it.

#include "charges/pix/UQrCode.h"

#include <functional>

namespace zorla {

struct RotinasPix {
    std::function<TDadosQrCode(TConfiguracaoPix, TCobranca)> CriarCobrancaImediataPix;
    std::function<TDadosQrCode(TConfiguracaoPix, TCobranca)> CriarCobrancaVencimentoPix;
    std::function<bool(TConfiguracaoPix, TCobranca)> CancelarCobrancaVencimento;
    std::function<bool(TConfiguracaoPix, TCobranca, TPkPIXCobCompleta&, TDadosPagamento&)> ConsultarPagamentoPix;
    std::function<TDadosQrCode(TConfiguracaoPix, TCobranca)> CriarQrCodeLocation;
    std::function<TDadosQrCode(TConfiguracaoPix, TCobranca)> ConsultarQrCodeLocation;
    std::function<TDadosQrCode(TConfiguracaoPix, TCobranca)> MontarQrCodeDinamico;

    // The routines of UQrCode.
    static RotinasPix reais();
};

// The table the title's PIX methods call.
const RotinasPix& rotinasPix();

// Puts a table in place for its own lifetime and the former one back when it goes.
class TrocaRotinasPix {
public:
    explicit TrocaRotinasPix(RotinasPix tabela);
    ~TrocaRotinasPix();
    TrocaRotinasPix(const TrocaRotinasPix&) = delete;
    TrocaRotinasPix& operator=(const TrocaRotinasPix&) = delete;

private:
    RotinasPix tabela_;
    const RotinasPix* anterior_;
};

}  // namespace zorla
