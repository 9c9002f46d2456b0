#include "CreadorBaseDatos.h"

#include "Actualizador.h"
#include "Contrasenas.h"
#include "Esquema.h"
#include "Semillas.h"

#include <QFileInfo>

namespace velmar {

bool crearBaseDatos(const QString &rutaUdl, bool demo, QString *error) {
    auto fallar = [&](const QString &texto) {
        if (error) *error = texto;
        return false;
    };
    if (!QFileInfo::exists(rutaUdl))
        return fallar(QStringLiteral("El archivo de enlace de datos %1 no existe.").arg(rutaUdl));
    const auto datos = db::leerArchivoUdl(rutaUdl);
    if (!datos) return fallar(QStringLiteral("El archivo de enlace de datos %1 no es válido.").arg(rutaUdl));
    if (datos->motor == db::Motor::SQLite && QFileInfo(datos->archivo).exists() && QFileInfo(datos->archivo).size() > 0)
        return fallar(QStringLiteral("La base de datos %1 ya existe.").arg(datos->archivo));
    db::Conexion c(*datos);
    QString motivo;
    if (!c.abrir(&motivo, true))
        return fallar(QStringLiteral("No fue posible accesar a la base de datos: %1").arg(motivo));
    return llenarBaseDatos(c, demo, error);
}

bool llenarBaseDatos(db::Conexion &c, bool demo, QString *error) {
    auto fallar = [&](const QString &texto) {
        if (error) *error = texto;
        return false;
    };
    try {
        db::Esquema esquema(c);
        if (esquema.existeTabla(QStringLiteral("Version")))
            return fallar(QStringLiteral("La base de datos ya tiene tablas; no se modificó."));
        {
            db::Transaccion t(c);
            esquema.crearBase();
            t.confirmar();
        }
        QString fallo;
        db::Actualizador act(c, {nullptr, nullptr, [&](const QString &m) { fallo = m; }, nullptr, nullptr});
        if (!act.ejecutarSinPreguntar()) return fallar(fallo);
        const QString hash = plataforma::hashContrasena(QString());
        if (hash.isEmpty()) return fallar(QStringLiteral("No fue posible proteger la contraseña del administrador."));
        db::sembrarPrimeraInstalacion(c, hash);
        if (demo) db::sembrarDemostracion(c);
    } catch (const db::ErrorBaseDatos &e) { return fallar(e.mensajeServidor()); }
    return true;
}

} // namespace velmar
