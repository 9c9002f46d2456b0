// The carrier dispatch without its window: which invoices may be listed, the save that numbers by one
// and marks the invoices, a change of carrier and of the list, and the refusal of an invoice some
// other workstation dispatched first, which writes nothing.
#include "DespachoTransportista.h"
#include "BaseDePrueba.h"
#include "FacturasDeDespacho.h"
#include "SesionDeVentas.h"

#include <QDate>
#include <atomic>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class Despacho : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        if (!base_) return;
        // 101 and 105 verified, 102 not, 103 dispatched already, 104 verified and void.
        sembrarDespachos(cx(), {{9101, 101, "Ana", "", "A"},
                                {9102, 102, "", "", "A"},
                                {9103, 103, "Ana", "Luis", "A"},
                                {9104, 104, "Ana", "", "N"},
                                {9105, 105, "Ana", "", "A"}});
    }
    // Each call builds a new engine, so nothing carries over between two steps of a test but the
    // database and the list the test holds. Passing another connection plays another workstation.
    DespachoTransportista motor(db::Conexion &c) { return DespachoTransportista(c, sesionDeVentas()); }
    DespachoTransportista motor() { return motor(cx()); }
    // Looks the invoice up against the list and appends it, as the window would. A refusal is
    // recorded as a failure, appends nothing and returns an empty line. idTransporte names the
    // dispatch being edited and stays 0 for a new one.
    LineaDeDespacho listar(const char *numero, std::vector<LineaDeDespacho> &lista, int idTransporte = 0) {
        const auto r = motor().buscarFactura(1, 4, QString::fromLatin1(numero), lista, idTransporte);
        if (const auto *aviso = std::get_if<AvisoDeDespacho>(&r)) ADD_FAILURE() << aviso->texto.toStdString();
        if (!std::holds_alternative<LineaDeDespacho>(r)) return {};
        lista.push_back(std::get<LineaDeDespacho>(r));
        return lista.back();
    }
    // Leaves the number and the dispatch id at their defaults, which makes Grabar save a new
    // dispatch. To modify one, the tests start from the header that CargarDocumento returns.
    static CabeceraDeDespacho cabecera(const char *transportista, const char *nombre) {
        CabeceraDeDespacho c;
        c.Fecha = QDateTime(QDate(2026, 4, 2), QTime(0, 0));
        c.IdTransportista = QString::fromLatin1(transportista);
        c.TransportistaNombre = QString::fromLatin1(nombre);
        c.Referencia = QStringLiteral("R-1");
        return c;
    }
    // An invoice without a dispatch mark gives an empty string, whether the column holds NULL or
    // an empty text.
    QString despachadoPor(int numero) {
        return cx()
            .valor(QStringLiteral("SELECT DespachadoPor FROM Transacciones WHERE IdDocumento = 4 AND Numero = :n"),
                   {{"n", numero}})
            .toString();
    }
    // What a refused save must leave as it was.
    QString huella() {
        // Joins five things into one text: the counts of headers and lines, the last number of
        // document 28, the last ids, and how many invoices carry a mark. Two equal texts mean a
        // save left no trace in any of them.
        return cx()
            .valor(QStringLiteral("SELECT (SELECT COUNT(*) FROM Transportes) || '/' || (SELECT COUNT(*) FROM "
                                  "TransportesDetalle) || '/' || (SELECT Numero FROM Documentos WHERE IdCompania = 1 "
                                  "AND IdSucursal = 1 AND IdDocumento = 28) || '/' || (SELECT IdTransporte || '-' || "
                                  "IdTransporteDetalle FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1) || '/' "
                                  "|| (SELECT COUNT(*) FROM Transacciones WHERE DespachadoPor <> '')"))
            .toString();
    }
};

} // namespace

TEST_P(Despacho, SoloSeListaUnaFacturaVerificadaSinDespacharYUnaVez) {
    std::vector<LineaDeDespacho> lista;
    // 101 has to be on the list already for the last case, where the same number is refused as a
    // duplicate.
    listar("101", lista);
    // A text that isn't a number is answered like an unknown number. Invoice 104 is verified but
    // void, so it gets the text about its state.
    const struct {
        const char *numero;
        TipoMensaje tipo;
        const char *texto;
    } casos[] = {
        {"999", TipoMensaje::Informacion, "Documento no encontrado!"},
        {"uno", TipoMensaje::Informacion, "Documento no encontrado!"},
        {"102", TipoMensaje::Advertencia, "Documento no verificado!"},
        {"104", TipoMensaje::Advertencia,
         "No es posible despachar este documento, debido que el estado del mismo \r\nes nulo!."},
        {"103", TipoMensaje::Advertencia, "Documento ya despachado!"},
        {"101", TipoMensaje::Advertencia, "Documento agregado!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        const auto r = motor().buscarFactura(1, 4, QString::fromLatin1(c.numero), lista);
        ASSERT_TRUE(std::holds_alternative<AvisoDeDespacho>(r));
        EXPECT_EQ(std::get<AvisoDeDespacho>(r), (AvisoDeDespacho{c.tipo, QString::fromLatin1(c.texto)}));
    }
    // The line links to the invoice by its transaction id 9101, not by the number 101 that was
    // typed.
    EXPECT_EQ(lista.front().IdTransaccionLink, 9101);
    EXPECT_EQ(lista.front().IdSucursalLink, 1);
    EXPECT_EQ(lista.front().IdContacto, QStringLiteral("C1"));
}

TEST_P(Despacho, GrabarNumeraPorUnoYMarcaLasFacturas) {
    std::vector<LineaDeDespacho> lista;
    listar("101", lista);
    // back() is invoice 101 only until 105 is listed, so these edits must come before the next
    // call.
    lista.back().Bultos = 3;
    lista.back().Comentario = QStringLiteral("Frágil");
    listar("105", lista);
    const auto r = motor().Grabar(cabecera("TR1", "Transportes Uno"), lista);
    ASSERT_TRUE(std::holds_alternative<DespachoTransportista::Grabado>(r));
    const auto g = std::get<DespachoTransportista::Grabado>(r);
    EXPECT_EQ(g.Numero, 8) << "the previous number + 1, whatever Inc says";
    const auto h = cx().primeraFila(QStringLiteral("SELECT Numero, IdDocumento, TransportistaNombre, Referencia FROM "
                                                   "Transportes WHERE IdTransporte = :t"),
                                    {{"t", g.IdTransporte}});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->value(0).toInt(), 8);
    EXPECT_EQ(h->value(1).toInt(), 28);
    EXPECT_EQ(h->value(2).toString(), QStringLiteral("Transportes Uno"));
    // Only a line with the right values is counted, so 2 means that both are right. Invoice 105
    // was never edited and is expected with its default of one package.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransportesDetalle WHERE IdTransporte = :t AND "
                                        "IdDocumento = 28 AND ((IdTransaccionLink = 9101 AND Bultos = 3 AND "
                                        "Comentario = 'Frágil') OR (IdTransaccionLink = 9105 AND Bultos = 1))"),
                         {{"t", g.IdTransporte}})
                  .toInt(),
              2);
    // The day is taken from the database and not from the machine running the test, whose date
    // could differ.
    const QDate hoy = cx().valor(QStringLiteral("SELECT Fecha FROM VW_ServidorFecha")).toDate();
    for (int n : {101, 105}) {
        EXPECT_EQ(despachadoPor(n), QStringLiteral("Admin"));
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT DespachadoEn FROM Transacciones WHERE IdDocumento = 4 AND "
                                            "Numero = :n"),
                             {{"n", n}})
                      .toDate(),
                  hoy);
    }
    // The next one takes 9.
    EXPECT_EQ(motor().ProximoNumero(false), 9);
}

TEST_P(Despacho, CambiarTransportistaYQuitarFacturaLiberaSuMarca) {
    std::vector<LineaDeDespacho> lista;
    listar("101", lista);
    listar("105", lista);
    const auto g = std::get<DespachoTransportista::Grabado>(motor().Grabar(cabecera("TR1", "Transportes Uno"), lista));
    // The modification starts from the stored dispatch, so the header carries its id and number 8
    // into the second save.
    auto cargado = motor().CargarDocumento(g.IdTransporte);
    ASSERT_TRUE(cargado);
    ASSERT_EQ(cargado->lineas.size(), 2u);
    EXPECT_EQ(cargado->cabecera.Numero, 8);
    // 105 removed, then listed again in the same dispatch and removed once more.
    cargado->lineas.pop_back();
    // In the database 105 is still marked as dispatched, because its removal hasn't been saved.
    // The id of its own dispatch lets it be listed again; the default 0 would treat it like any
    // invoice already taken.
    listar("105", cargado->lineas, g.IdTransporte);
    cargado->lineas.pop_back();
    // Copied from the loaded header, so Grabar changes this dispatch and doesn't number a new one.
    auto cab = cargado->cabecera;
    cab.IdTransportista = QStringLiteral("TR2");
    cab.TransportistaNombre = QStringLiteral("Transportes Dos");
    ASSERT_TRUE(std::holds_alternative<DespachoTransportista::Grabado>(motor().Grabar(cab, cargado->lineas)));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT TransportistaNombre FROM Transportes")).toString(),
              QStringLiteral("Transportes Dos"));
    // Counts the whole table: the line of 105 is gone and the line of 101 has not been written a
    // second time.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransportesDetalle")).toInt(), 1);
    EXPECT_EQ(despachadoPor(101), QStringLiteral("Admin"));
    EXPECT_EQ(despachadoPor(105), QString()) << "an invoice no dispatch lists is not dispatched";
    // So another dispatch may take it.
    std::vector<LineaDeDespacho> otra;
    // Listed with no dispatch id this time, so it passes only if the save above has cleared the
    // mark.
    listar("105", otra);
    EXPECT_TRUE(std::holds_alternative<DespachoTransportista::Grabado>(
        motor().Grabar(cabecera("TR1", "Transportes Uno"), otra)));
    EXPECT_EQ(despachadoPor(105), QStringLiteral("Admin"));
}

// Two workstations list the same invoice; the one that saves second is refused whole.
TEST_P(Despacho, LaSegundaEstacionQueGrabaLaMismaFacturaNoEscribeNada) {
    auto otra = base().otraConexion();
    std::vector<LineaDeDespacho> primera, segunda;
    listar("101", primera);
    // 105 goes first on this list and is free, while 101 after it will be taken. The refusal over
    // the second line must therefore also cover the first, which is checked further down.
    const auto r = motor(*otra).buscarFactura(1, 4, QStringLiteral("105"), segunda);
    segunda.push_back(std::get<LineaDeDespacho>(r));
    segunda.push_back(std::get<LineaDeDespacho>(motor(*otra).buscarFactura(1, 4, QStringLiteral("101"), segunda)));
    ASSERT_TRUE(std::holds_alternative<DespachoTransportista::Grabado>(
        motor().Grabar(cabecera("TR1", "Transportes Uno"), primera)));
    // Taken after the first workstation's save and before the second's, so the difference would be
    // the second's alone.
    const QString antes = huella();
    const auto rechazo = motor(*otra).Grabar(cabecera("TR2", "Transportes Dos"), segunda);
    ASSERT_TRUE(std::holds_alternative<AvisoDeDespacho>(rechazo));
    // The save prefixes the number to the text the search uses, since the list may hold several
    // invoices.
    EXPECT_EQ(std::get<AvisoDeDespacho>(rechazo).texto, QStringLiteral("Documento 101: Documento ya despachado!"));
    EXPECT_EQ(huella(), antes) << "no header, line, number, id or mark of the refused save";
    EXPECT_EQ(despachadoPor(105), QString());
    // An invoice voided after it was listed is refused at the save as well, as void.
    std::vector<LineaDeDespacho> nula{
        std::get<LineaDeDespacho>(motor().buscarFactura(1, 4, QStringLiteral("105"), {}))};
    // Voids the invoice from the other connection once it is on the list. The line in memory still
    // looks valid, so the save has to read the status again.
    otra->ejecutar(QStringLiteral("UPDATE Transacciones SET Status = 'N' WHERE Numero = 105"));
    const auto anulada = motor().Grabar(cabecera("TR1", "Transportes Uno"), nula);
    ASSERT_TRUE(std::holds_alternative<AvisoDeDespacho>(anulada));
    EXPECT_EQ(std::get<AvisoDeDespacho>(anulada),
              (AvisoDeDespacho{TipoMensaje::Advertencia,
                               QStringLiteral("Documento 105: No es posible despachar este documento, debido que el "
                                              "estado del mismo \r\nes nulo!.")}));
    EXPECT_EQ(huella(), antes);
}

// Many workstations at once, each listing the same two invoices: exactly one dispatch is saved.
TEST_P(Despacho, EstacionesALaVezDespachanCadaFacturaUnaVez) {
    // Eight stations on PostgreSQL and four on the other engine.
    const int estaciones = GetParam() == db::Motor::PostgreSQL ? 8 : 4;
    // The stations run at the same time and update these counters without a lock, hence atomics.
    std::atomic<int> grabados{0}, rechazados{0};
    const auto errores = enEstaciones(base(), estaciones, [&](int, db::Conexion &c) {
        DespachoTransportista d(c, sesionDeVentas());
        std::vector<LineaDeDespacho> lista;
        for (const char *n : {"101", "105"}) {
            const auto r = d.buscarFactura(1, 4, QString::fromLatin1(n), lista);
            // A station that comes late may already find the invoice dispatched. It leaves without
            // counting itself, so the two counters may add up to fewer than the stations.
            if (!std::holds_alternative<LineaDeDespacho>(r)) return; // another was quicker
            lista.push_back(std::get<LineaDeDespacho>(r));
        }
        const auto g = d.Grabar(cabecera("TR1", "Transportes Uno"), lista);
        ++(std::holds_alternative<DespachoTransportista::Grabado>(g) ? grabados : rechazados);
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    EXPECT_EQ(grabados.load(), 1);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transportes")).toInt(), 1);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransportesDetalle")).toInt(), 2);
    // Number 8 is the first one free, so the attempts that were refused did not use up a number
    // before the dispatch that was saved.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT MAX(Numero) FROM Transportes")).toInt(), 8);
}

VELMAR_EN_AMBOS_MOTORES(Despacho);
