#pragma once
// The cash count of one box: the summary per currency and form, what the box took in, the
// differences, and the shift close that stores the count.
#include "Conexion.h"
#include "FuenteDatos.h"
#include "Sesion.h"

#include <QDate>
#include <QDateTime>
#include <optional>
#include <vector>

namespace velmar {

struct FilaCuadre {
    QString IdMoneda;
    QString FormaDePago; // "Inicial", "Retiro", "Vale" or a payment form
    Dinero Registrado, EnCaja, Diferencia;
};

struct TurnoDeCaja {
    int Turno = 0;
    QString Status, AbiertoPor, CerradoPor;
    QDateTime AbiertoEn, CerradoEn;
};

// A close refused because the shift is no longer open (closed here or at another workstation).
struct CierreRechazado {
    QString mensaje;
};

class CuadreDeCaja {
public:
    CuadreDeCaja(db::Conexion &c, const Sesion &s) : cx_(c), sesion_(s) {}

    // For each currency of the company, "Inicial", "Retiro", "Vale" and every payment form; all 0.
    std::vector<FilaCuadre> filasVacias();
    // Reads `EnCaja` from the stored count of the shift (only the "Inicial" rows with `soloInicial`);
    // `limpiar` zeroes every `EnCaja` first.
    void CargarConteo(std::vector<FilaCuadre> &filas, const QString &idCaja, int turno, bool soloInicial, bool limpiar);

    // What the box took in on the shift (and on `fecha`, for a branch without shifts): the receipts
    // and the cash credit notes, with the columns the detailed report prints.
    FilasEnMemoria recibos(const QString &idCaja, int turno, std::optional<QDate> fecha = std::nullopt);
    // The invoices, sales and credit notes linked from the box's receipts of the shift.
    FilasEnMemoria ventas(const QString &idCaja, int turno, std::optional<QDate> fecha = std::nullopt);
    // The count as the server sums it, per currency and form.
    FilasEnMemoria conteoServidor(const QString &idCaja, int turno);

    // `Registrado` from the receipts (exact form name) and `Diferencia` for every row.
    static void calcular(std::vector<FilaCuadre> &filas, FuenteDatos &recibos);
    static Dinero totalDiferencia(const std::vector<FilaCuadre> &filas, const QString &idMoneda);
    // The summary rows as a data set for the reports.
    static FilasEnMemoria comoDatos(const std::vector<FilaCuadre> &filas);

    // Stores every row of the count (the opening cash read again) and closes the shift, in one
    // transaction and only while it is open: otherwise throws CierreRechazado and writes nothing.
    void cerrarTurno(std::vector<FilaCuadre> &filas, const QString &idCaja, int turno);

    // The box's shifts opened on `fecha`, newest first.
    std::vector<TurnoDeCaja> turnos(const QString &idCaja, const QDate &fecha);
    // The date of the box's latest opened shift; invalid when it has none.
    QDate ultimaApertura(const QString &idCaja);

private:
    db::Parametros claves(const QString &idCaja, int turno) const;
    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
