#pragma once
// A settling window (receipt, payment and their siblings) opened through the main window's
// dispatcher and used as a person would: focus by click, lists opened and walked with the arrows,
// cells typed, the bar clicked. With comprobarCuentas() the ledgers' invariants are checked at the end.
#include "../core/BuscarPorNumero.h"
#include "../core/ConVentanaPrincipal.h"
#include "ColaCups.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "GrillaLineas.h"
#include "LibroCuentas.h"
#include "TfmVentanaDeAplicacion.h"
#include "VentanasCuentas.h"
#include "VentanasMaestros.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlRecord>
#include <QToolBar>
#include <gtest/gtest.h>

namespace velmar::pruebas {

template <class Ventana> class ConVentanaDeAplicacion : public ConVentanaPrincipal {
protected:
    void TearDown() override {
        if (inicial_ && this->principal) {
            const std::vector<std::string> r = inicial_->diferencias(this->vm());
            EXPECT_TRUE(r.empty()) << (r.empty() ? std::string() : r.front());
        }
        ConVentanaPrincipal::TearDown();
    }
    // From here on, the ledgers must keep their invariants until the test ends.
    void comprobarCuentas() { inicial_ = std::make_unique<ComprobarInvariantes>(this->vm()); }
    // The windows a settling window reaches: the core's, the catalogues' and the ledgers'.
    void registrarVentanas() {
        registrarVentanasNucleo(this->registro);
        registrarVentanasMaestros(this->registro);
        registrarVentanasCuentas(this->registro);
    }

    Ventana *abrir() {
        this->principal->AbrirVentana(Ventana::IdVentana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = this->principal->Area()->activeSubWindow();
        return marco ? qobject_cast<Ventana *>(marco->widget()) : nullptr;
    }
    void cerrar(Ventana *w) {
        w->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void enfocar(QWidget *w) {
        ASSERT_TRUE(activar(*this->principal));
        QTest::mouseClick(w, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    // Picks the entry named `nombre` from the box's open list and leaves the box.
    void elegir(ComboConsulta *lista, const QString &nombre) { elegirEnLista(*this->principal, lista, nombre); }
    int columna(Ventana *w, const char *campo) { return w->dxDetalle->indiceCampo(QLatin1String(campo)); }
    // The grid's line of the document numbered `numero`; -1 when it is not listed.
    int lineaDeNumero(Ventana *w, int numero) {
        for (int i = 0; i < w->dxDetalle->filasLeidas(); ++i)
            if (w->dxDetalle->valorFila(i, columna(w, "Numero")).toInt() == numero) return i;
        return -1;
    }
    // The rate of the one application row the settling document of kind `IdDocumento` numbered
    // `numero` stored.
    double tasaDeLaFila(const DescripcionLibro &l, int IdDocumento, int numero) {
        return this->vm()
            .valor(QStringLiteral("SELECT A.Tasa FROM %1 R JOIN %2 A ON A.IdCompania = R.IdCompania AND "
                                  "A.IdSucursal = R.IdSucursal AND A.%3 = R.%3 WHERE R.IdDocumento = :d AND "
                                  "R.Numero = :n")
                       .arg(l.tabla, l.detalle, l.id),
                   {{"d", IdDocumento}, {"n", numero}})
            .toDouble();
    }
    Dinero enLinea(Ventana *w, int fila, const char *campo) {
        return Dinero::desdeVariant(w->dxDetalle->valorFila(fila, columna(w, campo)));
    }
    void clicEnBarra(Ventana *w, QAction *accion) {
        QTest::mouseClick(w->dxBarMenu->widgetForAction(accion), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Every box of the header a person can type in, each entered and left with Tab, as a clerk goes
    // through a loaded document.
    void pasarPorCadaCaja(Ventana *w) { pruebas::pasarPorCadaCaja(*this->principal, *w, *w->gridDetalle); }
    // The saved document numbered `numero` opened with F2, found by its number, and every box of its
    // header tabbed through.
    void cargarYRecorrer(Ventana *w, int numero) {
        this->alDialogo = buscarPorNumero(QString::number(numero));
        enfocar(w->dxReferencia);
        pulsar(Qt::Key_F2);
        QCoreApplication::processEvents();
        ASSERT_TRUE(activar(*this->principal));
        ASSERT_FALSE(w->EsNuevo);
        pasarPorCadaCaja(w);
    }
    // What the settling document of kind `IdDocumento` numbered `numero` stored with its one
    // application, and what the row `idFila` was paid, to compare after a round trip.
    QStringList guardado(const DescripcionLibro &l, int IdDocumento, int numero, int idFila) {
        const QSqlRecord r = *this->vm().primeraFila(
            QStringLiteral("SELECT R.Tasa, R.TasaL, R.Monto, R.TotalPagado, A.Aplicado, A.Descuento, A.SaldoFila, "
                           "A.DescuentoFila, F.TotalPagado FROM %1 R JOIN %2 A ON A.IdCompania = R.IdCompania AND "
                           "A.IdSucursal = R.IdSucursal AND A.%3 = R.%3 JOIN %1 F ON F.IdCompania = R.IdCompania AND "
                           "F.%3 = :f WHERE R.IdDocumento = :d AND R.Numero = :n")
                .arg(l.tabla, l.detalle, l.id),
            {{"f", idFila}, {"d", IdDocumento}, {"n", numero}});
        QStringList valores{QString::number(r.value(0).toDouble(), 'g', 15),
                            QString::number(r.value(1).toDouble(), 'g', 15)};
        for (int i = 2; i < 9; ++i)
            valores << Dinero::desdeVariant(r.value(i)).aTexto(4);
        return valores;
    }
    // The discount dialog (Ctrl+`tecla`) on line `fila`, `texto` typed into it and closed with OK or
    // with Cancel.
    void descuentoEnDialogo(Ventana *w, Qt::Key tecla, int fila, const QString &texto, bool aceptar) {
        this->alDialogo = [&](QDialog &d) {
            return dirigirDialogo(d, [&](QDialog &) {
                pulsar(Qt::Key_A, Qt::ControlModifier);
                if (texto.isEmpty()) pulsar(Qt::Key_Delete);
                teclear(texto);
                pulsar(aceptar ? Qt::Key_Return : Qt::Key_Escape);
            });
        };
        ASSERT_TRUE(activar(*this->principal));
        clicEnCelda(*w->gridDetalle, fila, columna(w, "Aplicado"));
        pulsar(tecla, Qt::ControlModifier);
        QCoreApplication::processEvents();
        this->alDialogo = nullptr;
    }
    // Each text that is no number, typed into the discount dialog and closed with OK and with Cancel
    // in turn: the line keeps its discount and the window names the text.
    void descuentoNoLeidoDejaLaLinea(Ventana *w, Qt::Key tecla, int fila) {
        const Dinero descuento = enLinea(w, fila, "Descuento"), pct = enLinea(w, fila, "pctDescuento");
        bool aceptar = true;
        for (const char *texto : {"5,50", "58,50", "1,5", "1.500,50", "1e3", "abc"}) {
            this->mensajes.mostrados.clear();
            descuentoEnDialogo(w, tecla, fila, QString::fromLatin1(texto), aceptar);
            EXPECT_EQ(this->mensajes.textos(),
                      QStringList{QStringLiteral("El valor \"%1\" no es válido para el campo Descuento.")
                                      .arg(QString::fromLatin1(texto))})
                << texto;
            EXPECT_EQ(enLinea(w, fila, "Descuento"), descuento) << texto;
            EXPECT_EQ(enLinea(w, fila, "pctDescuento"), pct) << texto;
            aceptar = !aceptar;
        }
        this->mensajes.mostrados.clear();
    }

    // F12 from the reference box.
    void grabar(Ventana *w) {
        enfocar(w->dxReferencia);
        pulsar(Qt::Key_F12);
        QCoreApplication::processEvents();
    }

    // One copy of document `IdDocumento` on printer slot 1, which is the private CUPS-PDF queue.
    void copiaEnCola(const ColaCupsDePrueba &cups, int IdDocumento) {
        this->tdm.ImpresoraImpresora1 = cups.cola;
        this->vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, "
                                           "IdDocumento, CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1, :d, "
                                           "'Original', 'Impresora 1', 1)"),
                            {{"d", IdDocumento}});
    }

    // "Editar" and "Anular" without position `posicion` of their role strings answer "Acceso
    // negado." before any dialog; with it, the parameters dialog opens.
    void accesoNegadoSinLaPosicion(Ventana *w, QString TfmMain::*editar, QString TfmMain::*anular, int posicion) {
        bool dialogo = false;
        this->alDialogo = [&dialogo](QDialog &) {
            dialogo = true;
            return int(QDialog::Rejected);
        };
        const QString todas(20, u'1');
        QString sinEsa = todas;
        sinEsa[posicion] = u'0';
        TfmMain &m = *this->principal;
        for (const bool deAnular : {false, true}) {
            m.*editar = deAnular ? todas : sinEsa;
            m.*anular = deAnular ? sinEsa : todas;
            this->mensajes.mostrados.clear();
            clicEnBarra(w, deAnular ? w->dxAnular : w->dxEditar);
            EXPECT_EQ(this->mensajes.textos(), QStringList{"Acceso negado."}) << deAnular;
            EXPECT_FALSE(dialogo) << deAnular;
            m.*editar = m.*anular = todas;
            clicEnBarra(w, deAnular ? w->dxAnular : w->dxEditar);
            EXPECT_TRUE(std::exchange(dialogo, false)) << deAnular;
        }
        this->alDialogo = nullptr;
    }

    // A void document can be neither voided (F6) nor modified (F2) again: each says why.
    void nuloNoSeAnulaNiSeEdita(Ventana *w) {
        const struct {
            Qt::Key tecla;
            const char *mensaje;
        } nulos[] = {{Qt::Key_F6, "No es posible anular este documento, debido que el estado del mismo \r\nes nulo!."},
                     {Qt::Key_F2, "No es posible editar este documento, debido que el estado del mismo \r\nes nulo!."}};
        for (const auto &n : nulos) {
            this->mensajes.mostrados.clear();
            enfocar(w->dxReferencia);
            pulsar(n.tecla);
            QCoreApplication::processEvents();
            EXPECT_EQ(this->mensajes.textos(), QStringList{QString::fromLatin1(n.mensaje)});
            EXPECT_EQ(this->mensajes.mostrados.front().tipo, TipoMensaje::Informacion);
        }
    }

private:
    std::unique_ptr<ComprobarInvariantes> inicial_;
};

} // namespace velmar::pruebas
