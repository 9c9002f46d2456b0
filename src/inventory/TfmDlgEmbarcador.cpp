/*
 * Lets the user pick or edit the shipper of a document: code, name, address and phones. Mostrar
 * loads the caller's values and runs the dialog modally. A typed code is looked up when its box is
 * left, and a failed look-up leads to the supplier search, whose choice goes back through the same
 * look-up. The four geographic keys are not kept in the combos but in a one-row dataset, which
 * ponerGeografia writes and clave reads. Their order, country, state, city and zip, must be the
 * same in all the code that indexes them by level.
 */
#include "TfmDlgEmbarcador.h"

#include "CajaCodigo.h"
#include "CascadaListas.h"
#include "CodigoDeContacto.h"
#include "ComboConsulta.h"
#include "ConjuntoDatos.h"
#include "Dialogos.h"
#include "EnlaceDatos.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgBuscarSuplidor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmar {

TfmDlgEmbarcador::TfmDlgEmbarcador(TDM &tdm, QWidget *padre) : QDialog(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("TfmDlgEmbarcador"));
    setWindowTitle(QStringLiteral("Embarcador"));
    std::vector<Campo> campos;
    for (const QString &c : camposGeograficos())
        campos.emplace_back(c, Campo::Tipo::Entero);
    // Holds just the geographic keys. The row added here is never meant to be a list; it gives the
    // linked combos a current record to read and write.
    datos_ = new ConjuntoDatos(nullptr, QStringLiteral("dxEmbarcador"), std::move(campos), this);
    datos_->abrir();
    datos_->agregar();
    // The link needs the dataset and the cascade needs both, so the three are created in this
    // order.
    enlace_ = new EnlaceDatos(*datos_, this);
    listas_ = new CascadaListas(tdm_.Velmar(), *datos_, *enlace_, tdm_.Sesion.IdCompania, this);

    const auto caja = [this](const char *nombre) {
        auto *c = new CajaCodigo(this);
        c->setObjectName(QLatin1String(nombre));
        return c;
    };
    cmbEnviarACodigo = caja("cmbEnviarACodigo");
    cmbEnviarANombre = caja("cmbEnviarANombre");
    connect(cmbEnviarACodigo, &CajaCodigo::buscar, this, [this] { BuscarEmbarcador(0); });
    // Typing arms the look-up that leaving the box will run. Enter does not alter the code, so it
    // does not arm it.
    connect(cmbEnviarACodigo, &CajaCodigo::teclaEscrita, this, [this](int tecla) {
        if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) codigoArmado_ = true;
    });
    // Without the flag, merely passing through the box would reload the shipper and overwrite an
    // address edited by hand for this document.
    connect(cmbEnviarACodigo, &CajaCodigo::salida, this, [this] {
        if (std::exchange(codigoArmado_, false)) CargarEmbarcador();
    });
    connect(cmbEnviarANombre, &CajaCodigo::buscar, this, [this] { BuscarEmbarcador(1); });
    // A name alone opens the search. Once there is a code, the name can be changed freely without
    // the search interrupting.
    connect(cmbEnviarANombre, &CajaCodigo::salida, this, [this] {
        if (cmbEnviarACodigo->texto().trimmed().isEmpty() && !cmbEnviarANombre->texto().trimmed().isEmpty())
            BuscarEmbarcador(1);
    });

    const auto linea = [this](const char *nombre) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nombre));
        return e;
    };
    txtCalle = linea("txtCalle");
    txtTelefono1 = linea("txtTelefono1");
    txtTelefono2 = linea("txtTelefono2");
    txtBeeper = linea("txtBeeper");
    txtCelular = linea("txtCelular");
    txtFax = linea("txtFax");
    // Each box takes no more than the document's column it is stored in.
    const std::pair<QLineEdit *, const char *> columnas[] = {{cmbEnviarACodigo->editor(), "EIdContacto"},
                                                             {cmbEnviarANombre->editor(), "EContactoNombre"},
                                                             {txtCalle, "EContactoDireccion"},
                                                             {txtTelefono1, "EContactoTelefono1"},
                                                             {txtTelefono2, "EContactoTelefono2"},
                                                             {txtBeeper, "EContactoBeeper"},
                                                             {txtCelular, "EContactoCelular"},
                                                             {txtFax, "EContactoFax"}};
    for (const auto &[cuadro, columna] : columnas)
        limitarAColumna(cuadro, QStringLiteral("Ordenes"), QString::fromLatin1(columna));
    // Pointers to the members let one loop create the four combos; the position in this array
    // picks the field name from camposGeograficos().
    ComboConsulta **lugares[] = {&cmbPais, &cmbEstado, &cmbCiudad, &cmbZip};
    for (int nivel = 0; nivel < 4; ++nivel) {
        *lugares[nivel] = new ComboConsulta(this);
        (*lugares[nivel])->setObjectName(QStringLiteral("cmb") + camposGeograficos()[nivel]);
    }
    agregarGeografia(*listas_, cmbPais, cmbEstado, cmbCiudad, cmbZip);

    pcDatos = new QTabWidget(this);
    pcDatos->setObjectName(QStringLiteral("pcDatos"));
    auto *direccion = new QWidget;
    auto *formaDireccion = new QFormLayout(direccion);
    formaDireccion->addRow(QStringLiteral("Calle:"), txtCalle);
    formaDireccion->addRow(QStringLiteral("País:"), cmbPais);
    formaDireccion->addRow(QStringLiteral("Provincia:"), cmbEstado);
    formaDireccion->addRow(QStringLiteral("Ciudad:"), cmbCiudad);
    formaDireccion->addRow(QStringLiteral("Sector:"), cmbZip);
    auto *contactos = new QWidget;
    auto *formaContactos = new QFormLayout(contactos);
    formaContactos->addRow(QStringLiteral("Teléfono 1:"), txtTelefono1);
    formaContactos->addRow(QStringLiteral("Teléfono 2:"), txtTelefono2);
    formaContactos->addRow(QStringLiteral("Beeper:"), txtBeeper);
    formaContactos->addRow(QStringLiteral("Celular:"), txtCelular);
    formaContactos->addRow(QStringLiteral("Fax:"), txtFax);
    pcDatos->addTab(direccion, QStringLiteral("Dirección"));
    pcDatos->addTab(contactos, QStringLiteral("Contactos"));
    sbCambio = new QToolButton(this);
    sbCambio->setObjectName(QStringLiteral("sbCambio"));
    // Without focus of its own, the button can switch pages while the cursor stays in the box
    // being typed in.
    sbCambio->setFocusPolicy(Qt::NoFocus);
    sbCambio->setText(QStringLiteral("Contactos"));
    // Valid only for two pages: 1 - 0 gives 1 and 1 - 1 gives 0. A third tab would need another
    // rule.
    connect(sbCambio, &QToolButton::clicked, this, [this] { pcDatos->setCurrentIndex(1 - pcDatos->currentIndex()); });
    // The button names the page it leads to, not the one on view. Listening to the tabs keeps it
    // right when the user clicks a tab directly.
    connect(pcDatos, &QTabWidget::currentChanged, this,
            [this](int i) { sbCambio->setText(i == 0 ? QStringLiteral("Contactos") : QStringLiteral("Dirección")); });

    btnAceptar = new QPushButton(QStringLiteral("Aceptar (F5)"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    // Buttons in a QDialog answer Enter by default; this keeps Enter in a text box from pressing
    // this one and closing the dialog.
    btnAceptar->setAutoDefault(false);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);

    auto *codigo = new QHBoxLayout;
    codigo->addWidget(new QLabel(QStringLiteral("Embarcador:"), this));
    codigo->addWidget(cmbEnviarACodigo);
    codigo->addWidget(cmbEnviarANombre, 1);
    codigo->addWidget(sbCambio);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(codigo);
    todo->addWidget(pcDatos, 1);
    todo->addLayout(botones);
    resize(460, 260);
}

TfmDlgEmbarcador::~TfmDlgEmbarcador() = default;

// Returns the dialog's result. The edited values are not handed back through the arguments; they
// remain in the boxes after it closes.
int TfmDlgEmbarcador::Mostrar(int IdDocumento, const QString &IdEmbarcador, const QString &Nombre, const QString &Calle,
                              int IdPais, int IdEstado, int IdCiudad, int IdZip, const QString &Telefono1,
                              const QString &Telefono2, const QString &Beeper, const QString &Celular,
                              const QString &Fax) {
    pintarFondo(*this, tdm_.ColorDocumento(IdDocumento).toInt());
    cmbEnviarACodigo->editor()->setText(IdEmbarcador);
    cmbEnviarANombre->editor()->setText(Nombre);
    txtCalle->setText(Calle);
    ponerGeografia(IdPais, IdEstado, IdCiudad, IdZip);
    const std::pair<QLineEdit *, const QString *> telefonos[] = {{txtTelefono1, &Telefono1},
                                                                 {txtTelefono2, &Telefono2},
                                                                 {txtBeeper, &Beeper},
                                                                 {txtCelular, &Celular},
                                                                 {txtFax, &Fax}};
    for (const auto &t : telefonos)
        t.first->setText(*t.second);
    // Drops anything left from an earlier showing, so leaving the code box untouched does not
    // replace the document's own address with the supplier's stored one.
    codigoArmado_ = false;
    return Mensajes::ejecutar(*this);
}

// A key of 0 means none and is stored as null: (1, 5, 0, 0) sets country 1 and state 5 and leaves
// city and zip empty. The lists are relinked once, after all four keys are in place.
void TfmDlgEmbarcador::ponerGeografia(int IdPais, int IdEstado, int IdCiudad, int IdZip) {
    const int claves[] = {IdPais, IdEstado, IdCiudad, IdZip};
    for (int nivel = 0; nivel < 4; ++nivel)
        datos_->setValor(camposGeograficos()[nivel], claves[nivel] ? QVariant(claves[nivel]) : QVariant());
    listas_->reenlazar();
}

// Takes a level from 0 to 3 and does not check it. Returns 0 for no choice, matching what
// ponerGeografia accepts.
int TfmDlgEmbarcador::clave(int nivel) const {
    const ComboConsulta *combos[] = {cmbPais, cmbEstado, cmbCiudad, cmbZip};
    // The visible text outranks the stored key: with the city box blank, clave(2) gives 0 even if
    // the dataset still holds 57.
    if (combos[nivel]->currentText().isEmpty()) return 0;
    return datos_->valor(camposGeograficos()[nivel]).toInt();
}

// Replaces every box with the supplier's stored data, including values edited by hand.
void TfmDlgEmbarcador::CargarEmbarcador() {
    // Also reached from the search, where the user may have typed part of a code first; clearing
    // the flag stops a second load on leaving the box.
    codigoArmado_ = false;
    const auto fila = leerContacto(tdm_.Velmar(), Contacto::Suplidor, tdm_.Sesion.IdCompania, cmbEnviarACodigo->texto(),
                                   QStringLiteral("IdSuplidor, SuplidorNombre, Direccion, IdPais, IdEstado, IdCiudad, "
                                                  "IdZip, Telefono1, Telefono2, Beeper, Celular, Fax, Email"),
                                   {}, QStringLiteral("EsEmbarcador = 1"));
    // No matching shipper opens the search, and its choice calls this method again. The cycle ends
    // with a shipper loaded or a search closed without a choice.
    if (!fila) return BuscarEmbarcador(0);
    const QSqlRecord &r = *fila;
    const auto v = [&r](const char *c) { return r.value(QLatin1String(c)); };
    cmbEnviarACodigo->editor()->setText(v("IdSuplidor").toString());
    cmbEnviarANombre->editor()->setText(v("SuplidorNombre").toString());
    txtCalle->setText(v("Direccion").toString());
    // A null key in the supplier's row converts to 0 here, which ponerGeografia turns back into
    // null.
    ponerGeografia(v("IdPais").toInt(), v("IdEstado").toInt(), v("IdCiudad").toInt(), v("IdZip").toInt());
    txtTelefono1->setText(v("Telefono1").toString());
    txtTelefono2->setText(v("Telefono2").toString());
    txtBeeper->setText(v("Beeper").toString());
    txtCelular->setText(v("Celular").toString());
    txtFax->setText(v("Fax").toString());
}

// Modo 0 searches by code and 1 by name, starting from the trimmed text of the matching box.
void TfmDlgEmbarcador::BuscarEmbarcador(int Modo) {
    TfmDlgBuscarSuplidor dlg(tdm_, this);
    const QString texto = (Modo == 0 ? cmbEnviarACodigo : cmbEnviarANombre)->texto().trimmed();
    dlg.Buscar(Modo, texto, true, Modo == 0);
    // Closing the search without a choice clears the whole dialog, not only the code that was not
    // found.
    if (dlg.IdSuplidor.isEmpty()) return limpiar();
    // The code's look-up takes shippers alone: another supplier ends in the search among shippers.
    cmbEnviarACodigo->editor()->setText(dlg.IdSuplidor);
    CargarEmbarcador();
}

void TfmDlgEmbarcador::limpiar() {
    for (QLineEdit *e : {cmbEnviarACodigo->editor(), cmbEnviarANombre->editor(), txtCalle, txtTelefono1, txtTelefono2,
                         txtBeeper, txtCelular, txtFax})
        e->clear();
    // The combos follow the dataset, so they are emptied through their keys rather than like the
    // text boxes.
    ponerGeografia(0, 0, 0, 0);
}

// The keypad flag is ignored when testing for plain F5. F5 with Ctrl, Shift or Alt goes to QDialog
// like other keys, which keeps Escape closing the dialog.
void TfmDlgEmbarcador::keyPressEvent(QKeyEvent *evento) {
    if (evento->key() == Qt::Key_F5 && (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        btnAceptar->click();
    else
        QDialog::keyPressEvent(evento);
}

} // namespace velmar
