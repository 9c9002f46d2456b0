#pragma once
// A fresh database on each backend for the settling documents: the sales session, customers C1 and
// C2, supplier S1 and the dollar at 0.02; the ledgers must keep their invariants until the test ends.
#include "BaseDePrueba.h"
#include "ComprobarInvariantes.h"
#include "SesionDeVentas.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

namespace velmar::pruebas {

class PruebaDeCuentas : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        if (!base_) return;
        sesion_ = sesionDeVentas();
        for (const char *sql :
             {"INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'US', 'Dólar', 0.02)",
              "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'Colmado Ñandú'), (1, "
              "'C2', 'Ferretería Peña')",
              "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) SELECT 1, 'S1', "
              "'Almacenes Núñez', MIN(IdSuplidorTipo) FROM SuplidoresTipos"})
            cx().ejecutar(QString::fromUtf8(sql));
        inicial_ = std::make_unique<ComprobarInvariantes>(cx());
    }
    void TearDown() override {
        if (base_) {
            const std::vector<std::string> r = inicial_->diferencias(cx());
            EXPECT_TRUE(r.empty()) << (r.empty() ? std::string() : r.front());
        }
        PruebaConBase::TearDown();
    }

    static Dinero m(const QSqlRecord &r, const char *columna) { return Dinero::desdeVariant(r.value(columna)); }
    // The ledger's balance of a row.
    static Dinero balance(const QSqlRecord &r) {
        return m(r, "Monto") + m(r, "TotalDebito") - m(r, "TotalCredito") - m(r, "TotalPagado");
    }

    Sesion sesion_;
    std::unique_ptr<ComprobarInvariantes> inicial_;
};

} // namespace velmar::pruebas
