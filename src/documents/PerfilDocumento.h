#pragma once
// What tells one sales document from another: the sales-document engine and its window take one
// profile and hold no other difference between, say, the invoice and the point-of-sale sale.
#include "Sesion.h"

namespace velmar {

enum class EfectoInventario { Ninguno, Salida };
enum class EfectoCxc { Ninguno, Cargo };

struct PerfilDocumento {
    int IdDocumento;      // given to every new document
    int IdVentana;        // dispatcher and favourites
    int posicionDerechos; // 0-based position in the role's eVentas (modify) and bVentas (void)
    int posicionDuplicar; // position in eVentas of the duplicate right
    // The logged-in branch's customer lock and default customer: their names and where the
    // session holds them.
    const char *ajusteBloqueoCliente;
    bool Sesion::*bloqueoCliente;
    const char *ajusteClientePredeterminado;
    QString Sesion::*clientePredeterminado;
    const char *nombreVentana;   // layout file names
    const char *accion;          // main-window action: caption source and access
    const char *titulo;          // design caption, until the action's caption replaces it
    const char *tituloImpresion; // title of the built-in print layout
    bool emiteNCF;
    EfectoInventario inventario;
    EfectoCxc cxc;
    // The one fiscal receipt type the document issues (a return's credit note); null: the sale's.
    const char *tipoCFUnico = nullptr;
    // A customer exempt from tax sets the document's tax percentage to 0; false keeps the branch's.
    bool impuestoDelCliente = true;
    // A warehouse picked on a line becomes the next new lines' default; false keeps the session's.
    bool almacenElegidoSigue = true;

    QString ajusteBloqueo() const { return QString::fromLatin1(ajusteBloqueoCliente); }
    QString ajusteCliente() const { return QString::fromLatin1(ajusteClientePredeterminado); }
    QString ventana() const { return QString::fromLatin1(nombreVentana); }
    QString nombreAccion() const { return QString::fromLatin1(accion); }
    QString caption() const { return QString::fromUtf8(titulo); }
    QString tituloImpreso() const { return QString::fromUtf8(tituloImpresion); }
    // A profile without a lock (null) never locks.
    bool clienteBloqueado(const Sesion &s) const { return bloqueoCliente && s.*bloqueoCliente; }
    const QString &clienteDe(const Sesion &s) const { return s.*clientePredeterminado; }
};

inline constexpr PerfilDocumento perfilFactura{4,
                                               206,
                                               6,
                                               6,
                                               "BloquearCliente",
                                               &Sesion::BloquearCliente,
                                               "IdCliente",
                                               &Sesion::IdCliente,
                                               "fmFacturacion",
                                               "acVentFacturacion",
                                               "Facturación",
                                               "FACTURA",
                                               true,
                                               EfectoInventario::Salida,
                                               EfectoCxc::Cargo};

inline constexpr PerfilDocumento perfilPuntoDeVenta{27,
                                                    218,
                                                    13,
                                                    6,
                                                    "BloquearClientePuntoDeVenta",
                                                    &Sesion::BloquearClientePuntoDeVenta,
                                                    "IdClientePuntoDeVenta",
                                                    &Sesion::IdClientePuntoDeVenta,
                                                    "fmPuntoDeVenta",
                                                    "acVentPuntoDeVenta",
                                                    "Punto de Venta",
                                                    "PUNTO DE VENTA",
                                                    true,
                                                    EfectoInventario::Salida,
                                                    EfectoCxc::Cargo};

} // namespace velmar
