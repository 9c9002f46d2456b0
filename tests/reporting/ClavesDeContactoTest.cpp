// The report windows' customer and supplier boxes and code ranges inside the main window: the key
// a search hands back selects that contact's rows as it stands, whatever other key differs from it
// only by a trailing blank; a code typed by hand selects as before.
#include "CajaCodigo.h"
#include "CodigosConBlancos.h"
#include "DatosDeReporte.h"
#include "ReportesDeCuentas.h"
#include "ReportesDePrueba.h"
#include "TfmRDocumentosComp.h"
#include "TfmRDocumentosVta.h"
#include "TfmRDocumentosVtaPorProducto.h"
#include "TfmRDocumentosVtaPorVendedor.h"
#include "TfmRSaldoPorAntiguedad.h"

#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class ClavesDeContacto : public ConReportes {
protected:
    // Customers and suppliers "X3" (Alfa), "X3 " (Beta) and "X4 " (Gamma), each with its document
    // numbered 1, 2 and 3: an invoice of P1 and its receivable, a goods receipt and its payable.
    void antesDeEntrar() override {
        prepararReportes();
        contactosConBlancos(vm());
        vm().ejecutar(QStringLiteral("UPDATE Suplidores SET DesdeDesc1 = 0, HastaDesc1 = 100000, PctDesc1 = 2"));
        DatosDeReporte d(vm());
        d.producto(QStringLiteral("P1"), QStringLiteral("Nevera"), QStringLiteral("01"), 5);
        int numero = 0;
        for (const char *codigo : {"X3", "X3 ", "X4 "}) {
            const QString k = QString::fromLatin1(codigo);
            ++numero;
            d.transaccion(cab(4, numero, k), {{QStringLiteral("P1"), Dinero(1), Dinero(10), {}, {}, Dinero(10)}});
            d.cxc(cab(4, numero, k), Dinero(100));
            DatosDeReporte::Cabecera compra = cab(9, numero, k);
            compra.TotalGeneral = Dinero(50);
            d.transaccion(compra);
            d.cxp(cab(9, numero, k), Dinero(50));
        }
    }
};
VELMAR_EN_AMBOS_MOTORES(ClavesDeContacto);

} // namespace

// Beta picked in the search of each box (both ends of a range) selects Beta's document alone, not
// Alfa's; a lone "X4 " picked selects Gamma's. Typed by hand, "X3" is Alfa as before and "x4" is
// Gamma, read without case or trailing blanks.
TEST_P(ClavesDeContacto, LaClaveQueLaBusquedaDevuelveSeleccionaTalCual) {
    struct Ventana {
        int id;
        QList<int> documentos;
        bool suplidores, rango;
    };
    const Ventana ventanas[] = {{1100, {4}, false, false}, {1101, {4}, false, false}, {1102, {4}, false, false},
                                {1000, {9}, true, false},  {1103, {}, false, true},   {1001, {}, true, true},
                                {1004, {}, true, true}};
    const struct {
        const char *tecleado, *elegido, *numero;
    } casos[] = {{"X", "Beta", "2"}, {"X", "Gamma", "3"}, {"X3", nullptr, "1"}, {"x4", nullptr, "3"}};
    for (const Ventana &v : ventanas) {
        auto *w = abrir<VentanaDeReporte>(v.id);
        ASSERT_TRUE(w) << v.id;
        if (!v.documentos.isEmpty()) marcarIds(w, v.documentos);
        CajaCodigo *desde = w->findChild<CajaCodigo *>(QStringLiteral("cmbDesde"));
        CajaCodigo *hasta = w->findChild<CajaCodigo *>(QStringLiteral("cmbHasta"));
        CajaCodigo *codigo = v.suplidores ? w->cmbSuplidorCodigo : w->cmbClienteCodigo;
        ASSERT_TRUE(v.rango ? desde && hasta : codigo != nullptr) << v.id;
        for (const auto &c : casos) {
            SCOPED_TRACE(std::to_string(v.id) + " " + c.tecleado + (c.elegido ? c.elegido : ""));
            // Each end of a range, or the one box: the code typed, then its search when it has one.
            for (CajaCodigo *caja : v.rango ? std::vector<CajaCodigo *>{desde, hasta} : std::vector{codigo}) {
                ASSERT_TRUE(activar(*principal)); // back from the preview or the search
                escribirEn(caja->editor(), QString::fromLatin1(c.tecleado));
                if (!c.elegido) continue;
                // The "Hasta" end searches by name.
                if (caja == hasta) escribirEn(caja->editor(), QString::fromLatin1(c.elegido).left(2));
                alDialogo = elegirUnaVez(QString::fromLatin1(c.elegido));
                clic(caja->boton());
                alDialogo = nullptr;
            }
            clicEn(w, w->dxVistaPreliminar);
            EXPECT_EQ(columna(w, "Numero"), QStringList{QString::fromLatin1(c.numero)});
        }
        w->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
