/*
 * Applies the shared rules for adding and saving customers, salespeople and other contacts, with
 * the differences held in a profile. A new record starts from valoresIniciales; verificar then
 * checks it before the transaction opens, and antesDeGrabar completes it inside that transaction.
 * The company, branch, defaults and switches are read from the session at each call. insertarFila
 * stands apart and writes a row from a list of values.
 */
#include "Contactos.h"

#include "CodigoAutomatico.h"
#include "ConjuntoDatos.h"
#include "Mensajes.h"

#include <QStringList>

namespace velmar {

// The initialisers go by position; the last three flags are nombreUnico, exigeTipoCF and
// tomaSucursal. The prefix and the automatic-code switch are pointers to Sesion members, so the
// profile holds no session value itself.
const PerfilContacto perfilCliente{"Clientes",
                                   "IdCliente",
                                   "ClienteNombre",
                                   "Clientes",
                                   db::IdInterno::IdCliente,
                                   &Sesion::ClientePrefijo,
                                   &Sesion::IdClienteSecuenciaAutomatica,
                                   true,
                                   true,
                                   true};
const PerfilContacto perfilVendedor{"Vendedores",
                                    "IdVendedor",
                                    "VendedorNombre",
                                    "Vendedor",
                                    db::IdInterno::IdVendedor,
                                    &Sesion::VendedorPrefijo,
                                    &Sesion::IdVendedorSecuenciaAutomatica,
                                    false,
                                    false,
                                    false};
const PerfilContacto perfilOtroContacto{"OtrosContactos",
                                        "IdOtroContacto",
                                        "OtroContactoNombre",
                                        "OtrosContacto",
                                        db::IdInterno::IdOtroContacto,
                                        &Sesion::OtroContactoPrefijo,
                                        &Sesion::IdOtroContactoSecuenciaAutomatica,
                                        false,
                                        false,
                                        false};

namespace {
// A session default that is not set goes in as NULL instead of an empty code.
QVariant textoONulo(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }
} // namespace

// Each name serves as both column and placeholder, so it may appear only once in the list.
// IdCompania and Activo give (IdCompania, Activo) VALUES (:IdCompania, :Activo). Names enter the
// SQL text as they are; only the values are bound.
void insertarFila(db::Conexion &cx, const QString &tabla, const Valores &valores) {
    QStringList columnas, marcas;
    db::Parametros p;
    for (const auto &[nombre, valor] : valores) {
        columnas << nombre;
        marcas << u':' + nombre;
        p.emplace_back(nombre, valor);
    }
    cx.modificar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(tabla, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                 p);
}

// Keeps references, not copies: the profile, connection and session must outlive this object.
ReglasContacto::ReglasContacto(const PerfilContacto &perfil, db::Conexion &conexion, const Sesion &sesion)
    : perfil_(perfil), cx_(conexion), sesion_(sesion) {}

Valores ReglasContacto::valoresIniciales() const {
    Valores v{{QStringLiteral("IdCompania"), sesion_.IdCompania}, {QStringLiteral("Activo"), 1}};
    // The kind is recognised by the address of the profile, so a copy of perfilVendedor would be
    // treated as another kind. Salespeople leave here with company, active flag and commission
    // only.
    if (&perfil_ == &perfilVendedor) {
        v.emplace_back(QStringLiteral("Comision"), 0);
        return v;
    }
    if (perfil_.tomaSucursal) v.emplace_back(QStringLiteral("IdSucursal"), sesion_.IdSucursal);
    v.emplace_back(QStringLiteral("EsAsegurador"), 0);
    // A country of 0 or less means none is set and becomes NULL.
    v.emplace_back(QStringLiteral("IdPais"), sesion_.IdSPais > 0 ? QVariant(sesion_.IdSPais) : QVariant());
    v.emplace_back(QStringLiteral("IdMoneda"), textoONulo(sesion_.IdSMoneda));
    v.emplace_back(QStringLiteral("IdTermino"), textoONulo(sesion_.IdTerminoDeVenta));
    v.emplace_back(QStringLiteral("IdVendedor"), textoONulo(sesion_.IdVendedor));
    v.emplace_back(QStringLiteral("ConImpuesto"), 1);
    if (&perfil_ == &perfilCliente) v.emplace_back(QStringLiteral("PctRetencionImpuesto"), 0);
    return v;
}

// Returns at the first check that fails, so the user sees one message at a time; an empty result
// lets the save go on.
std::optional<RechazoContacto> ReglasContacto::verificar(const ConjuntoDatos &datos, bool agregando) const {
    const QString columnaNombre = QString::fromLatin1(perfil_.columnaNombre);
    const QString nombre = datos.valor(columnaNombre).toString();
    if (nombre.trimmed().isEmpty())
        return RechazoContacto{&Mensajes::informacionAbortar, QStringLiteral("Especifique el Nombre."), true};
    // The receipt type is demanded only when the profile asks for it and both session switches are
    // on.
    if (perfil_.exigeTipoCF && sesion_.ncf_Activo && sesion_.EmiteNCF &&
        datos.valor(QStringLiteral("TipoCF")).toString().trimmed().isEmpty())
        return RechazoContacto{&Mensajes::advertencia, QStringLiteral("Especifique el Tipo de Comprobante Fiscal."),
                               false};
    // Only when adding: an existing customer would find its own row and be refused. The name is
    // compared exactly as typed, within the company.
    if (perfil_.nombreUnico && agregando) {
        const int iguales = cx_.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdCompania = :pCompania AND %2 = "
                                                     ":pNombre")
                                          .arg(QString::fromLatin1(perfil_.tabla), columnaNombre),
                                      {{"pCompania", sesion_.IdCompania}, {"pNombre", nombre}})
                                .toInt();
        if (iguales > 0)
            return RechazoContacto{&Mensajes::advertencia, QStringLiteral("Este cliente ya existe!."), false};
    }
    return std::nullopt;
}

QString ReglasContacto::tomarCodigo() const {
    // The member pointer in the profile picks this kind's prefix out of the session.
    return tomarCodigoAutomatico(cx_, perfil_.contador, sesion_.IdCompania, sesion_.IdSucursal,
                                 sesion_.*perfil_.prefijo);
}

QString ReglasContacto::antesDeGrabar(ConjuntoDatos &datos, bool agregando) const {
    // Both marks are set on every save, edits included, before the early return below.
    datos.setValor(QStringLiteral("Replicar"), 1);
    datos.setValor(QStringLiteral("Publicar"), 1);
    recortarCodigoNuevo(datos, QString::fromLatin1(perfil_.columnaCodigo));
    // Edits and hand-typed codes stop here, so they use up no number from the counter.
    if (!agregando || !codigoAutomatico()) return {};
    const QString codigo = tomarCodigo();
    // The code taken replaces whatever the code column held. It is also returned, so the caller
    // can tell an assigned code from a typed one, for which the result is empty.
    datos.setValor(QString::fromLatin1(perfil_.columnaCodigo), codigo);
    return codigo;
}

} // namespace velmar
