#pragma once
// Document types of the session's company and branch: numbers and their masks, names and
// switches, fiscal receipt numbers (NCF), internal ids and the marking of settled invoices.
#include "Contadores.h"
#include "Sesion.h"

#include <map>
#include <optional>

namespace velmar {

// One type's row as the shared data set `qrDocumento` reads it.
struct DatosDocumento {
    int IdDocumento = 0;
    QString DocumentoNombre;
    QString DocumentoNC;
    bool BloquearContado = false;
    bool BloquearCredito = false;
    int Inc = 0;
    int Numero = 0;
};

struct ComprobanteFiscal {
    QString NCF;       // empty when the document carries none
    QString MsgMinimo; // the warning of numbers left; the caller shows it once its transaction ends
};

// The number as shown and stored in strNumero: the mask's text before its first "#", then the
// number, zero-padded to the mask's length.
QString aplicarMascarilla(const QString &mascarilla, qint64 numero);

class Numeracion {
public:
    Numeracion(db::Conexion &c, const Sesion &s) : cx_(c), sesion_(s) {}

    // Numero + Inc; with `grabar` the number is taken (stored) inside the caller's transaction.
    int proximoNumero(int idDocumento, bool grabar);
    QString aplicarMascarilla(int idDocumento, qint64 numero);
    std::optional<DatosDocumento> qrDocumento(int idDocumento);
    // Not NoEmiteNCF; true for a type without a row.
    bool documentoEmiteNCF(int idDocumento);
    // The next NCF of the type from the session's series; empty for "00" or with NCF off.
    // A missing range, a used-up range without a next one and an overflow raise ErrorBaseDatos.
    ComprobanteFiscal generarNCF(const QString &tipoCF);
    // The next internal id of the kind for the session's company and branch.
    int proximoId(db::IdInterno tipo);
    // The first of `cantidad` consecutive ids of the kind.
    int proximosIds(db::IdInterno tipo, int cantidad);
    // The branch's ids row locked for the caller's transaction (Contadores::tomarTurno): the first
    // lock of every save, modify and void.
    void tomarTurno();
    // Status "S" on open invoices of the company whose balance is zero, and on their documents.
    void marcarFacturasSaldadas();

private:
    // The document type's mask and NCF switch, read once per object: a save asks for both.
    struct Formato {
        QString Mascarilla;
        QVariant NoEmiteNCF; // invalid for a type without a row
    };
    const Formato &formato(int idDocumento);

    db::Conexion &cx_;
    const Sesion &sesion_;
    std::map<int, Formato> formatos_;
};

} // namespace velmar
