#pragma once
// A fresh database per test on each backend. PostgreSQL comes from VELMAR_TEST_PG (a data-link
// init string of a server where the tests may create databases).
#include "Conexion.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <memory>

namespace velmar::pruebas {

QString nombreMotor(db::Motor m);

class BaseDePrueba {
public:
    // A new empty database of that backend; nullptr (and the reason) when PostgreSQL is not configured.
    static std::unique_ptr<BaseDePrueba> crear(db::Motor motor, QString *razon = nullptr);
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

// Fixture parameterised over both backends.
class PruebaConBase : public ::testing::TestWithParam<db::Motor> {
protected:
    void SetUp() override;
    void TearDown() override { base_.reset(); }
    db::Conexion &cx() { return base_->conexion(); }
    BaseDePrueba &base() { return *base_; }
    std::unique_ptr<BaseDePrueba> base_;
};

#define VELMAR_EN_AMBOS_MOTORES(Fixture)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Motores, Fixture,                                                                     \
                             ::testing::Values(::velmar::db::Motor::SQLite, ::velmar::db::Motor::PostgreSQL),      \
                             [](const auto &info) { return ::velmar::pruebas::nombreMotor(info.param).toStdString(); })

} // namespace velmar::pruebas
