#pragma once
// A data module connected, through its data-link file, to a fresh complete database of each
// backend, with company 1, branch 1 and currency "RD" in session.
#include "BaseDePrueba.h"
#include "TDM.h"

#include <QFile>
#include <QTemporaryDir>

namespace velmar::pruebas {

class ConDataModule : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QFile udl(programa.filePath(QStringLiteral("Velmar.UDL")));
        ASSERT_TRUE(udl.open(QIODevice::WriteOnly));
        udl.write("[oledb]\r\n" + base().cadenaConexion().toUtf8() + "\r\n");
        udl.close();
        tdm.CarpetaPrograma = programa.path();
        ASSERT_TRUE(tdm.Conectar());
        tdm.Sesion.IdCompania = 1;
        tdm.Sesion.IdSucursal = 1;
        tdm.Sesion.IdCMoneda = QStringLiteral("RD");
        tdm.Sesion.IdSMoneda = QStringLiteral("RD");
    }
    void TearDown() override {
        // The database is dropped at the end: the data module lets go of it first.
        if (tdm.Conectado()) tdm.Velmar().cerrar();
        PruebaConBase::TearDown();
    }
    db::Conexion &vm() { return tdm.Velmar(); }
    // From now on `comandos` counts the statements the data module's connection runs.
    void contarComandos() {
        comandos = 0;
        vm().antesDeEjecutar = [this] { ++comandos; };
    }

    QTemporaryDir programa;
    TDM tdm;
    int comandos = 0;
};

} // namespace velmar::pruebas
