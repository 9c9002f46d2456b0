#pragma once
// The sales-document engine: one class for every sales document, told apart by its profile. It
// opens new documents in the work rows, loads the customer into the header, keeps the lines in the
// header currency and clears the work rows, without any window.
//
// How header changes reach the window: the window's header data set is the edit buffer of the
// work header row, so the operations on the header return an ordered list of (field, value)
// changes that the window applies to its edited header (and posts). Operations on lines work on
// the work lines in the database inside one transaction. A new document is the exception: its
// header row is written whole here, and the window opens it.
#include "Conexion.h"
#include "FilasDeTrabajo.h"
#include "PerfilDocumento.h"
#include "ServicioDinero.h"
#include "Sesion.h"

#include <QDateTime>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmar {

// Field of TransaccionesTemp and its new value, in the order they are to be applied.
using CambiosEncabezado = std::vector<std::pair<QString, QVariant>>;

// The pending-quotation picker: the IdOrden of the quotation chosen for the customer, if any.
class SelectorCotizaciones {
public:
    virtual ~SelectorCotizaciones() = default;
    virtual std::optional<int> elegir(const QString &idContacto, int idDocumento) = 0;
};

// Until the quotation dialog exists nothing is picked.
class SinSelectorCotizaciones : public SelectorCotizaciones {
public:
    std::optional<int> elegir(const QString &, int) override { return std::nullopt; }
};

struct ResultadoMoneda {
    CambiosEncabezado cambios; // Tasa, TasaL
    QString textoTasa;         // the rate label: TasaL "#,##0.00" + " x 1"
    int lineasConvertidas = 0;
};

struct ResultadoCliente {
    // Not exactly one customer has the code: search by code with the typed text instead.
    bool buscar = false;
    CambiosEncabezado cambios;
    // The red receivables note with its spaces, empty when it is hidden.
    QString notaCxc;
    // The currency changed: the new rate label (lines already converted).
    std::optional<QString> textoTasa;
    // Quotations to offer for import (never for the profile's default customer).
    int cotizacionesPendientes = 0;
    // Largest days overdue of the customer's open receivables, when the role asks to be told.
    int diasVencidos = 0;
    // The overdue warning to show (information, Abort), empty when none is due.
    QString avisoVencimiento;
};

struct ResultadoNuevo {
    int IdTransaccion = 0;
    bool clienteBloqueado = false; // the customer code box is disabled
    QString textoTasa;
    // The default customer's load, when the branch has one.
    std::optional<ResultadoCliente> cliente;
};

struct TablasDeTrabajo;
// Converts the work lines of a document of either family that are not in `idMoneda` into it, in
// one transaction; returns how many were converted.
int convertirLineas(db::Conexion &cx, ServicioDinero &dinero, const Sesion &sesion, const TablasDeTrabajo &tablas,
                    int idTrabajo, const QString &idMoneda);

class DocumentoVenta {
public:
    // Document ids the window works with besides its own.
    static constexpr int IdCotizacion = 16;

    // `fechaDocumento` is the date new documents start with; the server date when not given.
    DocumentoVenta(db::Conexion &c, Sesion sesion, const PerfilDocumento &perfil,
                   std::optional<QDateTime> fechaDocumento = std::nullopt);

    const PerfilDocumento &perfil() const { return perfil_; }
    const Sesion &sesion() const { return sesion_; }
    FilasDeTrabajo &filas() { return filas_; }
    int IdTransaccion() const { return filas_.idTrabajo(); }
    // FIdDocumentoActual: the profile's document at every new document; the save may switch it.
    int IdDocumentoActual() const { return idDocumentoActual_; }
    void setIdDocumentoActual(int id) { idDocumentoActual_ = id; }

    // FFechaDocumento: the server date at creation, then the date of the last saved document.
    QDateTime fechaDocumento() const { return fechaDocumento_; }
    void documentoGuardado(const QDateTime &fecha) { fechaDocumento_ = fecha; }

    // Clears the current work rows and writes a new header with its defaults and, when the branch
    // has one, the default customer loaded.
    ResultadoNuevo nuevoDocumento();
    // Deletes the work rows of `idTransaccion`; unless `soloBorrar`, a new document follows.
    std::optional<ResultadoNuevo> NuevoDocumento(int idTransaccion, bool soloBorrar);

    // The customer row of a typed code; none unless exactly one customer answers (or one is spelled
    // exactly so).
    std::optional<QSqlRecord> leerCliente(const QString &codigo);
    // The header fields every sales document copies from the customer row: address, phones,
    // attention, limits, and the tax percentage the customer pays.
    static CambiosEncabezado datosDeContacto(const QSqlRecord &cliente, const Sesion &sesion);
    // The rate pair of a currency and its label.
    static ResultadoMoneda tasaDe(ServicioDinero &dinero, const Sesion &sesion, const QString &idMoneda);
    // Loads the customer with that code (cmbContactoCodigoExit). Lines change only when the
    // customer's currency converts them.
    ResultadoCliente cargarCliente(const QString &codigo);
    // No customer accepted in the search: the customer fields emptied.
    static CambiosEncabezado sinCliente();
    // Converts the work lines to `idMoneda` and gives the header its rate (ActualizarMoneda).
    ResultadoMoneda ActualizarMoneda(const QString &idMoneda);

    // The question before the pending quotations are offered.
    static QString preguntaCotizaciones();
    // The picker of the quotation to import; a stand-in that picks nothing until one is given.
    void setSelectorCotizaciones(std::shared_ptr<SelectorCotizaciones> s);
    std::optional<int> elegirCotizacion(const QString &idContacto);

    // Writes the changes into the work header row (what the window posts).
    void grabarEncabezado(const CambiosEncabezado &cambios);

private:
    int cotizacionesPendientes(const QString &idContacto);
    int diasVencidos(const QString &idContacto);

    db::Conexion &cx_;
    Sesion sesion_;
    PerfilDocumento perfil_;
    FilasDeTrabajo filas_;
    ServicioDinero dinero_;
    QDateTime fechaDocumento_;
    int idDocumentoActual_;
    std::shared_ptr<SelectorCotizaciones> selector_;
};

} // namespace velmar
