#include "BaseDePrueba.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QUuid>

namespace velmar::pruebas {

QString nombreMotor(db::Motor m) { return m == db::Motor::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"); }

namespace {
std::optional<db::DatosConexion> servidorPg() {
    const QByteArray cadena = qgetenv("VELMAR_TEST_PG");
    if (cadena.isEmpty()) return std::nullopt;
    return db::interpretarCadenaConexion(QString::fromUtf8(cadena));
}

QString cadenaDe(const db::DatosConexion &d) {
    if (d.motor == db::Motor::SQLite) return QStringLiteral("Provider=SQLite;Data Source=%1").arg(d.archivo);
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1,%2;Initial Catalog=%3;User ID=%4;Password=%5")
        .arg(d.servidor)
        .arg(d.puerto)
        .arg(d.catalogo, d.usuario, d.contrasena);
}
} // namespace

std::unique_ptr<BaseDePrueba> BaseDePrueba::crear(db::Motor motor, QString *razon) {
    std::unique_ptr<BaseDePrueba> b(new BaseDePrueba);
    if (motor == db::Motor::SQLite) {
        b->carpeta_ = std::make_unique<QTemporaryDir>();
        b->datos_.motor = db::Motor::SQLite;
        b->datos_.archivo = b->carpeta_->filePath(QStringLiteral("prueba.db"));
        b->conexion_ = std::make_unique<db::Conexion>(b->datos_);
        QString error;
        if (!b->conexion_->abrir(&error, true)) {
            if (razon) *razon = error;
            return nullptr;
        }
        return b;
    }
    auto servidor = servidorPg();
    if (!servidor) {
        if (razon) *razon = QStringLiteral("VELMAR_TEST_PG no está definida");
        return nullptr;
    }
    const QString nombre = QStringLiteral("velmar_prueba_%1")
                               .arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
    {
        db::Conexion admin(*servidor);
        QString error;
        if (!admin.abrir(&error)) {
            if (razon) *razon = error;
            return nullptr;
        }
        // Identifiers cannot be bound; the name is generated here, never user text.
        admin.ejecutar(QStringLiteral("CREATE DATABASE ") + nombre);
    }
    b->baseCreada_ = nombre;
    b->datos_ = *servidor;
    b->datos_.catalogo = nombre;
    b->conexion_ = std::make_unique<db::Conexion>(b->datos_);
    QString error;
    if (!b->conexion_->abrir(&error)) {
        if (razon) *razon = error;
        return nullptr;
    }
    return b;
}

BaseDePrueba::~BaseDePrueba() {
    conexion_.reset();
    if (baseCreada_.isEmpty()) return;
    auto servidor = servidorPg();
    if (!servidor) return;
    db::Conexion admin(*servidor);
    if (!admin.abrir()) return;
    try {
        admin.ejecutar(QStringLiteral("DROP DATABASE IF EXISTS ") + baseCreada_ + QStringLiteral(" WITH (FORCE)"));
    } catch (...) {
    }
}

QString BaseDePrueba::cadenaConexion() const { return cadenaDe(datos_); }

std::unique_ptr<db::Conexion> BaseDePrueba::otraConexion() const {
    auto c = std::make_unique<db::Conexion>(datos_);
    if (!c->abrir()) return nullptr;
    return c;
}

void PruebaConBase::SetUp() {
    QString razon;
    base_ = BaseDePrueba::crear(GetParam(), &razon);
    if (!base_) {
        // CI always provides PostgreSQL: a missing server there is a failure, not a skip.
        if (GetParam() == db::Motor::PostgreSQL && qEnvironmentVariableIsEmpty("VELMAR_TEST_PG") &&
            qEnvironmentVariableIsEmpty("CI"))
            GTEST_SKIP() << razon.toStdString();
        FAIL() << "No fue posible crear la base de prueba: " << razon.toStdString();
    }
}

} // namespace velmar::pruebas
