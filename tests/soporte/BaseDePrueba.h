#pragma once
// A fresh database per test on each backend, copied from a template built once per run.
// PostgreSQL comes from VELMAR_TEST_PG (a data-link init string of a server where the tests may
// create databases).
#include "Conexion.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Readable failures: gtest prints QString as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace velmar::pruebas {

QString nombreMotor(db::Motor m);

enum class Contenido {
    Vacia,    // no tables
    Base,     // the base schema, before any upgrade step
    Completa, // what the new-database command creates: the last version, company 1, branch 1, "Admin"
};

class BaseDePrueba {
public:
    // A new database of that backend; nullptr (and the reason) when it cannot be had.
    static std::unique_ptr<BaseDePrueba> crear(db::Motor motor, Contenido contenido = Contenido::Vacia,
                                               QString *razon = nullptr);
    ~BaseDePrueba();

    db::Conexion &conexion() { return *conexion_; }
    const db::DatosConexion &datos() const { return datos_; }
    // An init string for a data-link file naming this database.
    QString cadenaConexion() const;
    // Another connection to the same database (for concurrency tests).
    std::unique_ptr<db::Conexion> otraConexion() const;

private:
    BaseDePrueba() = default;
    db::DatosConexion datos_;
    std::unique_ptr<db::Conexion> conexion_;
    std::unique_ptr<QTemporaryDir> carpeta_;
    QString baseCreada_; // PostgreSQL database to drop at the end
};

// How long `c` waits for a lock another connection holds before its statement fails (the program
// waits 30 s on SQLite and without end on PostgreSQL): a test that proves nobody waits then fails
// at once instead of hanging.
inline void limitarEspera(db::Conexion &c, int milisegundos) {
    c.ejecutar(c.motor() == db::Motor::SQLite ? QStringLiteral("PRAGMA busy_timeout = %1").arg(milisegundos)
                                              : QStringLiteral("SET lock_timeout = %1").arg(milisegundos));
}

// Runs `trabajo` for each of `estaciones` workstations at once, each on a thread with its own
// connection to the database; returns the errors they met (a database error by its server text).
std::vector<std::string> enEstaciones(const BaseDePrueba &base, int estaciones,
                                      const std::function<void(int estacion, db::Conexion &conexion)> &trabajo);

// Fixture parameterised over both backends.
class PruebaConBase : public ::testing::TestWithParam<db::Motor> {
protected:
    // What the fixture's database holds; override to start from another template.
    virtual Contenido contenido() const { return Contenido::Vacia; }
    void SetUp() override;
    void TearDown() override { base_.reset(); }
    db::Conexion &cx() { return base_->conexion(); }
    BaseDePrueba &base() { return *base_; }
    std::unique_ptr<BaseDePrueba> base_;
};

#define VELMAR_EN_AMBOS_MOTORES(Fixture)                                                                               \
    INSTANTIATE_TEST_SUITE_P(                                                                                          \
        Motores, Fixture, ::testing::Values(::velmar::db::Motor::SQLite, ::velmar::db::Motor::PostgreSQL),             \
        [](const auto &info) { return ::velmar::pruebas::nombreMotor(info.param).toStdString(); })

} // namespace velmar::pruebas
