#pragma once
// The print data of the settling documents that print on the receipt's report without being
// receipts (returned cheque, supplier credit note, customer credit and debit notes): the receipt's
// rows with the fiscal receipt, the counterpart's contact lines and what is left to apply, each
// document's own words on the built-in layout, and no print log.
#include "ImpresionDeRecibo.h"

namespace velmar {

class ImpresionDeAplicacion : public ImpresionDeRecibo {
public:
    struct Perfil {
        Libro libro = Libro::Cxc;
        const char *titulo = "";   // "CREDITO", beside the masked number
        const char *contacto = ""; // "HEMOS ACREDITADO A:"
        // The fiscal receipt with its legend and the customer's RNC.
        bool fiscal = false;
        // "Nulo" on a void document.
        bool nulo = true;
        // Columns "Monto" and "Aplicado" and the total "Total por Aplicar:" (the amount less what was
        // applied), in place of BALANCE, APLICADO, PENDIENTE and "Total No Aplicado:".
        bool porAplicar = false;
    };
    static Perfil chequeDevuelto();
    static Perfil notaDeCreditoSuplidor();
    static Perfil notaDeCredito();
    static Perfil notaDeDebito();

    ImpresionDeAplicacion(db::Conexion &c, const Sesion &sesion, Perfil perfil);

    // The receipt's report name names the layout files of all of them.
    QString informe() const override { return QStringLiteral("ppRIngreso"); }
    Diseno incorporado() const override;
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdTransaccion) override;
    bool conBitacora() const override { return false; }

    // The receipt's columns, then NCF, TipoCF, LeyendaNCF, the contact lines ContactoDireccion,
    // ContactoCiudad and ContactoTelefonos, and PorAplicar.
    QStringList columnas() const;
    // "NOTA DE DEBITO" for "03", "NOTA DE CREDITO" for "04", else empty.
    static QString leyendaNCF(const QString &TipoCF);

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
    Perfil perfil_;
};

} // namespace velmar
