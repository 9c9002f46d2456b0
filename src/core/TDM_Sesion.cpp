// Login loop, login check, session query and session load of the data module.
#include "Contrasenas.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgLogin.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <exception>

namespace velmar {

namespace {

// One column of the session query: where it comes from, its name in the row and the session
// field it fills. The same tables build the SELECT list and the copy.
template <typename T> struct CampoDeSesion {
    // Column with its table alias; an alias that the FROM clause below lacks needs a join there.
    const char *origen;
    // Result name and lookup key of copiarFila, so it must be unique across the four tables: the
    // three IdCaja columns become CCaja, SCaja and UCaja.
    const char *nombre;
    // The type T picks the conversion in copiarFila.
    T Sesion::*campo;
};

// A NULL text is copied as an empty string. CargarSesion relies on that: UCaja is empty when the
// left join finds no cash box for the user.
const CampoDeSesion<QString> textos[] = {
    {"U.Email", "EmailDeUsuario", &Sesion::EmailDeUsuario},
    {"U.ncf_AICF", "ncf_AICF", &Sesion::ncf_AICF},
    {"U.IdVendedor", "UsuarioVendedor", &Sesion::UsuarioVendedor},
    {"U.Dlg_FiltrarPor", "Dlg_FiltrarPor", &Sesion::Dlg_FiltrarPor},
    {"U.UsuarioNombre", "UsuarioNombre", &Sesion::UsuarioNombre},
    {"C.CompaniaNombre", "CompaniaNombre", &Sesion::CompaniaNombre},
    {"C.CompaniaPrefijo", "CompaniaPrefijo", &Sesion::CompaniaPrefijo},
    {"C.IdMoneda", "IdCMoneda", &Sesion::IdCMoneda},
    {"C.IdCaja", "CCaja", &Sesion::CCaja},
    {"C.ServidorNombre", "ServidorNombre", &Sesion::ServidorNombre},
    {"C.RutaReportes", "RutaReportes", &Sesion::RutaReportes},
    {"C.ReportesBaseDeDatos", "ReportesBaseDeDatos", &Sesion::ReportesBaseDeDatos},
    {"C.ReportesODBC", "ReportesODBC", &Sesion::ReportesODBC},
    {"C.ReportesUsuario", "ReportesUsuario", &Sesion::ReportesUsuario},
    {"C.ReportesContrasena", "ReportesContrasena", &Sesion::ReportesContrasena},
    {"C.RutaEmail", "RutaEmail", &Sesion::RutaEmail},
    {"C.ncf_Serie", "ncf_Serie", &Sesion::ncf_Serie},
    {"C.IdCuentaCompImp", "IdCuentaCompImp", &Sesion::IdCuentaCompImp},
    {"C.IdCuentaCompRet", "IdCuentaCompRet", &Sesion::IdCuentaCompRet},
    {"C.IdCuentaCxc", "IdCuentaCxc", &Sesion::IdCuentaCxc},
    {"C.IdCuentaCxp", "IdCuentaCxp", &Sesion::IdCuentaCxp},
    {"C.IdCuentaVta", "IdCuentaVta", &Sesion::IdCuentaVta},
    {"C.IdCuentaComp", "IdCuentaComp", &Sesion::IdCuentaComp},
    {"C.IdCuentaVtaDesc", "IdCuentaVtaDesc", &Sesion::IdCuentaVtaDesc},
    {"C.IdCuentaCompDesc", "IdCuentaCompDesc", &Sesion::IdCuentaCompDesc},
    {"C.IdCuentaVtaImp", "IdCuentaVtaImp", &Sesion::IdCuentaVtaImp},
    {"C.IdCuentaVtaRet", "IdCuentaVtaRet", &Sesion::IdCuentaVtaRet},
    {"C.IdCuentaCaja", "IdCuentaCaja", &Sesion::IdCuentaCaja},
    {"C.IdCuentaLiq", "IdCuentaLiq", &Sesion::IdCuentaLiq},
    {"S.SucursalNombre", "SucursalNombre", &Sesion::SucursalNombre},
    {"S.SucursalNC", "SucursalNC", &Sesion::SucursalNC},
    {"S.IdMoneda", "IdSMoneda", &Sesion::IdSMoneda},
    {"S.IdAlmacen", "IdAlmacen", &Sesion::IdAlmacen},
    {"S.IdTerminoDeCompra", "IdTerminoDeCompra", &Sesion::IdTerminoDeCompra},
    {"S.IdTerminoDeVenta", "IdTerminoDeVenta", &Sesion::IdTerminoDeVenta},
    {"S.IdCliente", "IdCliente", &Sesion::IdCliente},
    {"S.IdVendedor", "IdVendedor", &Sesion::IdVendedor},
    {"S.IdClientePuntoDeVenta", "IdClientePuntoDeVenta", &Sesion::IdClientePuntoDeVenta},
    {"S.IdCaja", "SCaja", &Sesion::SCaja},
    {"S.ClientePrefijo", "ClientePrefijo", &Sesion::ClientePrefijo},
    {"S.OtroContactoPrefijo", "OtroContactoPrefijo", &Sesion::OtroContactoPrefijo},
    {"S.SuplidorPrefijo", "SuplidorPrefijo", &Sesion::SuplidorPrefijo},
    {"S.ProductoPrefijo", "ProductoPrefijo", &Sesion::ProductoPrefijo},
    {"S.FabricantePrefijo", "FabricantePrefijo", &Sesion::FabricantePrefijo},
    {"S.VendedorPrefijo", "VendedorPrefijo", &Sesion::VendedorPrefijo},
    {"S.EstatusApe", "EstatusApe", &Sesion::EstatusApe},
    {"S.EstatusCie", "EstatusCie", &Sesion::EstatusCie},
    {"S.EstatusApeOrden", "EstatusApeOrden", &Sesion::EstatusApeOrden},
    {"S.EstatusCieOrden", "EstatusCieOrden", &Sesion::EstatusCieOrden},
    {"S.Host", "Host", &Sesion::Host},
    {"S.Port", "Port", &Sesion::Port},
    {"S.UserId", "UserId", &Sesion::UserId},
    {"S.EmailDe", "EmailDe", &Sesion::EmailDe},
    {"S.EmailNombre", "EmailNombre", &Sesion::EmailNombre},
    {"S.ncf_DN", "ncf_DN", &Sesion::ncf_DN},
    {"S.ncf_PECF", "ncf_PECF", &Sesion::ncf_PECF},
    {"S.IdPlan", "IdPlan", &Sesion::IdPlan},
    {"UC.IdCaja", "UCaja", &Sesion::UCaja},
};

// Read as integers: 0 and NULL give false, any other number gives true.
const CampoDeSesion<bool> logicos[] = {
    {"U.UsarOutlook", "UsarOutlook", &Sesion::UsarOutlook},
    {"U.CargarMaestrosEnListado", "CargarMaestrosEnListado", &Sesion::CargarMaestrosEnListado},
    {"C.ReportesPorODBC", "ReportesPorODBC", &Sesion::ReportesPorODBC},
    {"C.ReportesConAutentificacionDeNT", "ReportesConAutentificacionDeNT", &Sesion::ReportesConAutentificacionDeNT},
    {"C.DescuentoPorPct", "DescuentoPorPct", &Sesion::DescuentoPorPct},
    {"C.UsarTrans", "UsarTrans", &Sesion::UsarTrans},
    {"C.UsarTransLog", "UsarTransLog", &Sesion::UsarTransLog},
    {"C.CostoEnMonedaBase", "CostoEnMonedaBase", &Sesion::CostoEnMonedaBase},
    {"C.UsarSecuenciaEnCaja", "UsarSecuenciaEnCaja", &Sesion::UsarSecuenciaEnCaja},
    {"C.DescuentoIngresoSinImpuesto", "DescuentoIngresoSinImpuesto", &Sesion::DescuentoIngresoSinImpuesto},
    {"C.OrdenDeCompraEnCxc", "OrdenDeCompraEnCxc", &Sesion::OrdenDeCompraEnCxc},
    {"C.SinCxpAuto", "SinCxpAuto", &Sesion::SinCxpAuto},
    {"C.RecMercCostoGlobal", "RecMercCostoGlobal", &Sesion::RecMercCostoGlobal},
    {"C.ConReservaEnInventario", "ConReservaEnInventario", &Sesion::ConReservaEnInventario},
    {"C.HacerSplitFactImp", "HacerSplitFactImp", &Sesion::HacerSplitFactImp},
    {"C.NotificarCreditoEnDevolucion", "NotificarCreditoEnDevolucion", &Sesion::NotificarCreditoEnDevolucion},
    {"C.ncf_Activo", "ncf_Activo", &Sesion::ncf_Activo},
    {"C.BloquearFacturasSaldadas", "BloquearFacturasSaldadas", &Sesion::BloquearFacturasSaldadas},
    {"C.IniciarSesionPorTransacciones", "IniciarSesionPorTransacciones", &Sesion::IniciarSesionPorTransacciones},
    {"C.PermitirMovimientoDeInventarioEnNegativo", "PermitirMovimientoDeInventarioEnNegativo",
     &Sesion::PermitirMovimientoDeInventarioEnNegativo},
    {"C.ConsultaInvPorCodigo", "ConsultaInvPorCodigo", &Sesion::ConsultaInvPorCodigo},
    {"C.ConsultaInvNoLlenarGrid", "ConsultaInvNoLlenarGrid", &Sesion::ConsultaInvNoLlenarGrid},
    {"C.VerificarDuplicidadEnTransacciones", "VerificarDuplicidadEnTransacciones",
     &Sesion::VerificarDuplicidadEnTransacciones},
    {"S.IdClienteSecuenciaAutomatica", "IdClienteSecuenciaAutomatica", &Sesion::IdClienteSecuenciaAutomatica},
    {"S.IdOtroContactoSecuenciaAutomatica", "IdOtroContactoSecuenciaAutomatica",
     &Sesion::IdOtroContactoSecuenciaAutomatica},
    {"S.IdSuplidorSecuenciaAutomatica", "IdSuplidorSecuenciaAutomatica", &Sesion::IdSuplidorSecuenciaAutomatica},
    {"S.IdProductoSecuenciaAutomatica", "IdProductoSecuenciaAutomatica", &Sesion::IdProductoSecuenciaAutomatica},
    {"S.IdFabricanteSecuenciaAutomatica", "IdFabricanteSecuenciaAutomatica", &Sesion::IdFabricanteSecuenciaAutomatica},
    {"S.IdVendedorSecuenciaAutomatica", "IdVendedorSecuenciaAutomatica", &Sesion::IdVendedorSecuenciaAutomatica},
    {"S.ProductosConImpuesto", "ProductosConImpuesto", &Sesion::ProductosConImpuesto},
    {"S.ProductosConImpuestoIncluido", "ProductosConImpuestoIncluido", &Sesion::ProductosConImpuestoIncluido},
    {"S.ProductosConInventario", "ProductosConInventario", &Sesion::ProductosConInventario},
    {"S.ProductosConComision", "ProductosConComision", &Sesion::ProductosConComision},
    {"S.ProductosConInicioDeInventario", "ProductosConInicioDeInventario", &Sesion::ProductosConInicioDeInventario},
    {"S.ProductosConFactor", "ProductosConFactor", &Sesion::ProductosConFactor},
    {"S.ConLiquidacion", "ConLiquidacion", &Sesion::ConLiquidacion},
    {"S.CostoPorFactor", "CostoPorFactor", &Sesion::CostoPorFactor},
    {"S.VerProductosEnArbol", "VerProductosEnArbol", &Sesion::VerProductosEnArbol},
    {"S.EmiteNCF", "EmiteNCF", &Sesion::EmiteNCF},
    {"S.EsPuntoDeVenta", "EsPuntoDeVenta", &Sesion::EsPuntoDeVenta},
    {"S.BloquearCliente", "BloquearCliente", &Sesion::BloquearCliente},
    {"S.BloquearClientePuntoDeVenta", "BloquearClientePuntoDeVenta", &Sesion::BloquearClientePuntoDeVenta},
    {"S.BloquearFacturaPorVencimientoCxc", "BloquearFacturaPorVencimientoCxc",
     &Sesion::BloquearFacturaPorVencimientoCxc},
    {"S.IndependizarDocumentoPagoDinamico", "IndependizarDocumentoPagoDinamico",
     &Sesion::IndependizarDocumentoPagoDinamico},
    {"S.ConPlanes", "ConPlanes", &Sesion::ConPlanes},
    {"S.CompartirCxc", "CompartirCxc", &Sesion::CompartirCxc},
    {"S.CompartirCxp", "CompartirCxp", &Sesion::CompartirCxp},
    {"S.RequiereAprobacionEnOrdenesDeVenta", "RequiereAprobacionEnOrdenesDeVenta",
     &Sesion::RequiereAprobacionEnOrdenesDeVenta},
    {"S.PermiteFacturarPorDebajoDelCosto", "PermiteFacturarPorDebajoDelCosto",
     &Sesion::PermiteFacturarPorDebajoDelCosto},
    {"S.EsContable", "EsContable", &Sesion::EsContable},
};

// NULL becomes 0. IdCompania and IdSucursal come from the access row D, so the session holds the
// company and branch asked for, even when the user's row in Usuarios names others.
const CampoDeSesion<int> enteros[] = {
    {"U.IdRol", "IdRol", &Sesion::IdRol},
    {"U.IdVentanaDeInicio", "IdVentanaDeInicio", &Sesion::IdVentanaDeInicio},
    {"D.IdCompania", "IdCompania", &Sesion::IdCompania},
    {"D.IdSucursal", "IdSucursal", &Sesion::IdSucursal},
    {"S.IdPais", "IdSPais", &Sesion::IdSPais},
    {"S.DecimalesEnInventario", "DecimalesEnInventario", &Sesion::DecimalesEnInventario},
    {"S.DecimalesEnValores", "DecimalesEnValores", &Sesion::DecimalesEnValores},
    {"S.DiasDeVencimientoEnCotizacion", "DiasDeVencimientoEnCotizacion", &Sesion::DiasDeVencimientoEnCotizacion},
};

const CampoDeSesion<Dinero> importes[] = {
    {"S.pctImpuestoDeVenta", "pctImpuestoDeVenta", &Sesion::pctImpuestoDeVenta},
    {"S.pctImpuestoDeCompra", "pctImpuestoDeCompra", &Sesion::pctImpuestoDeCompra},
};

// Takes the array by reference so that its length N is deduced. The entry for CCaja is appended as
// "C.IdCaja AS CCaja".
template <typename T, size_t N> void agregarColumnas(QStringList &lista, const CampoDeSesion<T> (&campos)[N]) {
    for (const CampoDeSesion<T> &c : campos)
        lista << QStringLiteral("%1 AS %2").arg(QLatin1String(c.origen), QLatin1String(c.nombre));
}

// The row also carries the login name and the stored hash; the password is checked in C++.
const QString &sqlUsuarioDependencias() {
    // Built on the first call only and then shared by leerSesion and qrUsuarioDependencias.
    static const QString sql = [] {
        // These two are in none of the tables, so copiarFila does not put them in the session.
        QStringList columnas{QStringLiteral("U.Usuario"), QStringLiteral("U.Contrasena")};
        agregarColumnas(columnas, textos);
        agregarColumnas(columnas, logicos);
        agregarColumnas(columnas, enteros);
        agregarColumnas(columnas, importes);
        // The inner joins also act as conditions: without an access row, a company, a branch and a
        // currency that fits the branch there is no result, although no column of M is selected.
        // The cash box is optional, hence the left join. Two UsuariosCajas rows for one user and
        // branch would give two rows, which leerSesion and cicloDeSesion both refuse.
        return QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")) +
               QStringLiteral(
                   " FROM Usuarios U"
                   " INNER JOIN UsuariosDependencias D ON D.Usuario = U.Usuario"
                   " INNER JOIN Companias C ON C.IdCompania = D.IdCompania"
                   " INNER JOIN Sucursales S ON S.IdCompania = D.IdCompania AND S.IdSucursal = D.IdSucursal"
                   " INNER JOIN Monedas M ON M.IdCompania = S.IdCompania AND M.IdMoneda = S.IdMoneda"
                   " LEFT OUTER JOIN UsuariosCajas UC ON UC.Usuario = U.Usuario"
                   " AND UC.IdCompania = D.IdCompania AND UC.IdSucursal = D.IdSucursal"
                   " WHERE U.Usuario = :pUsuario AND D.IdCompania = :pCompania AND D.IdSucursal = :pSucursal");
    }();
    return sql;
}

// Overwrites the fields listed in the four tables and leaves the others, such as Usuario,
// Contrasena and IdCaja, as they were. Columns are found by name, so their order in the SELECT
// does not matter here.
void copiarFila(const QSqlRecord &fila, Sesion &sesion) {
    for (const auto &c : textos)
        sesion.*c.campo = fila.value(QLatin1String(c.nombre)).toString();
    for (const auto &c : logicos)
        sesion.*c.campo = fila.value(QLatin1String(c.nombre)).toInt() != 0;
    for (const auto &c : enteros)
        sesion.*c.campo = fila.value(QLatin1String(c.nombre)).toInt();
    for (const auto &c : importes)
        sesion.*c.campo = Dinero::desdeVariant(fila.value(QLatin1String(c.nombre)));
}

// Checks the typed password against a stored hash; a hash already matched by this password
// in this login is not hashed again.
bool contrasenaValida(const QString &contrasena, const QString &hash, QString &contrasenaVerificada,
                      QString &hashVerificado) {
    // qrUsuario runs the full check, and qrUsuarioDependencias then meets the same hash in its
    // rows and stops here. Hash and password must both equal the remembered pair, which is
    // replaced only after a full check succeeds. An empty stored hash cannot take this shortcut.
    if (!hash.isEmpty() && hash == hashVerificado && contrasena == contrasenaVerificada) return true;
    if (!plataforma::verificarContrasena(contrasena, hash)) return false;
    contrasenaVerificada = contrasena;
    hashVerificado = hash;
    return true;
}

// Runs the login dialog until a session is loaded or the program is told to end. True means that
// CargarSesion has filled dm.Sesion; each false follows a call to TerminarPrograma. An error kept
// by the dialog leaves as an exception.
bool cicloDeSesion(TDM &dm, bool automatico, bool reiniciar) {
    // An empty Usuario after the dialog is taken as a login given up, so a name left from an
    // earlier session must go first. Company and branch are left alone because a restart needs
    // them.
    dm.Sesion.Usuario.clear();
    dm.Sesion.Contrasena.clear();
    // TerminarPrograma sets this flag, so a new cycle has to take it back.
    dm.SesionCancelada = false;
    int fallidos = 0;
    for (;;) {
        std::exception_ptr errorDelDialogo;
        {
            // The block destroys the dialog before the structure update and the queries, and each
            // new attempt gets a fresh one.
            TfmDlgLogin dialogo(dm);
            dialogo.InicioAutomatico = automatico;
            Mensajes::ejecutar(dialogo);
            errorDelDialogo = dialogo.Error();
        }
        // The login and session queries must meet the columns they select.
        dm.ActualizarEstructura();
        // Rethrown only now, so that ActualizarEstructura has run and the dialog is gone even when
        // the dialog failed.
        if (errorDelDialogo) std::rethrow_exception(errorDelDialogo);
        if (dm.Sesion.Usuario.isEmpty()) {
            dm.TerminarPrograma();
            return false;
        }
        const auto usuario = dm.qrUsuario();
        if (!usuario) {
            // An unknown user and a wrong password count alike. The first and second failures open
            // the dialog again; the third brings fallidos to 3 and ends the program.
            if (++fallidos >= 3) {
                dm.TerminarPrograma();
                return false;
            }
            continue;
        }
        // A restart keeps the company and branch already in the session, for instance those stored
        // by TfmCambioCiaSucursal; a first login takes the ones in the user's own row.
        const int compania = reiniciar ? dm.Sesion.IdCompania : usuario->IdCompania;
        const int sucursal = reiniciar ? dm.Sesion.IdSucursal : usuario->IdSucursal;
        const QList<QSqlRecord> filas = dm.qrUsuarioDependencias(compania, sucursal);
        // Exactly one row is accepted. None means no usable access to that branch, and several
        // leave open which cash box applies. Unlike a wrong password, this gives no further
        // attempt.
        if (filas.size() != 1) {
            Mensajes::error(QStringLiteral("No fue posible iniciar la sesión."));
            dm.TerminarPrograma();
            return false;
        }
        dm.CargarSesion(filas.first());
        return true;
    }
}

} // namespace

// Reads a session into a new object and changes no TDM. The stored hash is not compared, and
// IdCaja is not chosen, since that step belongs to CargarSesion. Anything but one matching row
// gives an empty result.
std::optional<Sesion> leerSesion(db::Conexion &cx, const QString &usuario, int compania, int sucursal) {
    QSqlQuery q = cx.ejecutar(sqlUsuarioDependencias(),
                              {{"pUsuario", usuario}, {"pCompania", compania}, {"pSucursal", sucursal}});
    if (!q.next()) return std::nullopt;
    Sesion s;
    s.Usuario = usuario;
    // The copy comes before the second q.next(), because q.record() holds the values of the
    // current row only.
    copiarFila(q.record(), s);
    if (q.next()) return std::nullopt;
    return s;
}

// Starts on the company and branch in the user's Usuarios row.
bool TDM::IniciarSesion(bool automatico) { return cicloDeSesion(*this, automatico, false); }

// Asks for the login again but stays on the company and branch that Sesion holds, so a caller that
// wants to switch sets both first.
bool TDM::ReiniciarSesion(bool automatico) { return cicloDeSesion(*this, automatico, true); }

// Looks up Sesion.Usuario and checks Sesion.Contrasena against the stored hash. An empty result
// does not tell an unknown user from a wrong password. On success the pair is remembered, which
// spares qrUsuarioDependencias a second hashing.
std::optional<TDM::FilaUsuario> TDM::qrUsuario() {
    QSqlQuery q = Velmar().ejecutar(QStringLiteral("SELECT U.Usuario, U.IdCompania, U.IdSucursal, U.Contrasena "
                                                   "FROM Usuarios U WHERE U.Usuario = :pUsuario"),
                                    {{"pUsuario", Sesion.Usuario}});
    if (!q.next()) return std::nullopt;
    if (!contrasenaValida(Sesion.Contrasena, q.value(3).toString(), contrasenaVerificada_, hashVerificado_))
        return std::nullopt;
    return FilaUsuario{q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()};
}

// Returns all rows of the branch whose hash fits the typed password, so that the caller can tell
// one from several.
QList<QSqlRecord> TDM::qrUsuarioDependencias(int compania, int sucursal) {
    QSqlQuery q = Velmar().ejecutar(sqlUsuarioDependencias(),
                                    {{"pUsuario", Sesion.Usuario}, {"pCompania", compania}, {"pSucursal", sucursal}});
    QList<QSqlRecord> filas;
    while (q.next()) {
        const QSqlRecord fila = q.record();
        if (contrasenaValida(Sesion.Contrasena, fila.value(QStringLiteral("Contrasena")).toString(),
                             contrasenaVerificada_, hashVerificado_))
            filas << fila;
    }
    return filas;
}

// Copies the row first and then settles the cash box, because that choice reads EsPuntoDeVenta,
// UCaja, SCaja and CCaja from the new values.
void TDM::CargarSesion(const QSqlRecord &fila) {
    copiarFila(fila, Sesion);
    FiltroCreado = false;
    // A point of sale takes CajaF even if it is empty. Elsewhere the first text that is not empty
    // wins, from user to branch to company: with UCaja empty, SCaja "02" and CCaja "01" the box is
    // "02". If all three are empty, so is IdCaja.
    if (Sesion.EsPuntoDeVenta)
        Sesion.IdCaja = CajaF;
    else if (!Sesion.UCaja.isEmpty())
        Sesion.IdCaja = Sesion.UCaja;
    else if (!Sesion.SCaja.isEmpty())
        Sesion.IdCaja = Sesion.SCaja;
    else
        Sesion.IdCaja = Sesion.CCaja;
}

// CajaF is kept in either case so that a later CargarSesion finds it, but it replaces the box in
// use only at a point of sale.
void TDM::setCajaF(const QString &caja) {
    CajaF = caja;
    if (Sesion.EsPuntoDeVenta) Sesion.IdCaja = caja;
}

// quit() returns to its caller and has no effect while no event loop runs, so cicloDeSesion must
// still return false itself. SesionCancelada keeps the outcome until the next login cycle clears
// it.
void TDM::TerminarPrograma() {
    SesionCancelada = true;
    QCoreApplication::quit();
}

} // namespace velmar
