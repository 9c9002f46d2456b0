/*
 * Edits suppliers through boxes bound to a data set, with their shipping destinations in a second
 * set that is read again as the current supplier changes. The constructor builds the pages and
 * hangs the hooks; from then on the data sets drive the form. A save goes through dxGrabarClick,
 * which checks the record and calls the base save, and that reaches qrDatosBeforePost, where an
 * automatic code is taken. The hook reports back through codigoAsignado_ and limite_, which
 * dxGrabarClick clears before the save and shows after it. Destinations are written apart from the
 * supplier, and need one that already exists.
 */
#include "TfmSuplidor.h"

#include "CascadaListas.h"
#include "CodigoAutomatico.h"
#include "ComboConsulta.h"
#include "EtiquetaVecina.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "PaginasDeDatos.h"
#include "RegistroRNC.h"
#include "Suplidores.h"
#include "TDM.h"
#include "TfmDlgFactores.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace velmar {

namespace {

// The order of this list matters: the constructor hides grid columns by position, from index 6 on.
// IdSuplidor is 0 and Activo is 5, so IdCompania is the first hidden one. A field inserted ahead
// of it would appear in the grid and push Activo out of sight; new fields belong after it.
std::vector<Campo> camposSuplidor() {
    using T = Campo::Tipo;
    std::vector<Campo> c{{QStringLiteral("IdSuplidor"), T::Texto, QStringLiteral("Código"), true},
                         {QStringLiteral("SuplidorNombre"), T::Texto, QStringLiteral("Nombre")},
                         {QStringLiteral("Telefono1")},
                         {QStringLiteral("Telefono2")},
                         {QStringLiteral("ContactoNombre"), T::Texto, QStringLiteral("Contacto")},
                         {QStringLiteral("Activo"), T::Booleano},
                         {QStringLiteral("IdCompania"), T::Entero, {}, true}};
    for (const char *n :
         {"IdSuplidorTipo", "Identificacion", "RNC", "TipoCF", "TipoCG", "prNCF", "IdMoneda", "IdTermino", "Beeper",
          "Celular", "Fax", "Email", "SitioWeb", "Contrasena", "Direccion", "DatosBox", "Comentario"})
        c.emplace_back(QString::fromLatin1(n));
    for (const char *n :
         {"IdSuplidorCategoria", "IdSucursal", "MesesDeAbastecimiento", "IdPais", "IdEstado", "IdCiudad", "IdZip"})
        c.emplace_back(QString::fromLatin1(n), T::Entero);
    for (const char *n : {"ConImpuesto", "EsEmbarcador", "Replicar", "Publicar"})
        c.emplace_back(QString::fromLatin1(n), T::Booleano);
    c.emplace_back(QStringLiteral("LimiteCredito"), T::Dinero);
    // Gives ContactoNombre2, Email2, Referencia2 and so on up to 6, fifteen fields in all. The
    // first contact has no number: its ContactoNombre and Email are listed above.
    for (int i = 2; i <= 6; ++i)
        for (const char *n : {"ContactoNombre", "Email", "Referencia"})
            c.emplace_back(QString::fromLatin1(n) + QString::number(i));
    // Five discount bands of three fields each, numbered from 1: DesdeDesc1, HastaDesc1, PctDesc1
    // up to PctDesc5. The page that edits them counts from 0 and adds 1 to reach these names.
    for (int i = 1; i <= 5; ++i) {
        c.emplace_back(QStringLiteral("DesdeDesc%1").arg(i), T::Entero);
        c.emplace_back(QStringLiteral("HastaDesc%1").arg(i), T::Entero);
        c.emplace_back(QStringLiteral("PctDesc%1").arg(i), T::Dinero);
    }
    return c;
}

} // namespace

TfmSuplidor::TfmSuplidor(TDM &tdm, QWidget *padre) : TfmDatos(tdm, padre) {
    setObjectName(QStringLiteral("fmSuplidor"));
    setWindowTitle(QStringLiteral("Suplidor"));
    Modulo = 2;
    fijarTag(dxEditar, 0, QStringLiteral("P"));
    fijarTag(dxBorrar, 0, QStringLiteral("P"));
    fijarTag(dxMisFavoritos, 100);
    const Sesion &s = tdm.Sesion;
    BrlDbWhere.CurCompania = s.IdCompania;
    db::Conexion &cx = tdm.Velmar();
    auto *conjunto = new ConjuntoDatos(&cx, QStringLiteral("Suplidores"), camposSuplidor(), this);
    // The form works on the session's company alone. qrDatosNewRecord gives new records the same
    // IdCompania, without which a supplier just saved would fall outside this filter.
    conjunto->setFiltro(QStringLiteral("IdCompania = :c"), {{"c", s.IdCompania}});
    // A session setting decides whether the suppliers are listed by name or by code.
    conjunto->setOrden(s.CargarMaestrosEnListado ? QStringLiteral("SuplidorNombre") : QStringLiteral("IdSuplidor"),
                       false);
    FormCreate(conjunto);
    // Hides IdCompania and all that follows it; the fields stay in the set, since the boxes of the
    // pages are bound to them.
    for (int i = 6; i < int(qrDatos->campos().size()); ++i)
        dxGrid->setColumnHidden(i, true);

    // Makes a box bound to a supplier field and limited to that field's column. The name is turned
    // into a QString inside, so the caller's text need only last for the call; the numbered fields
    // below rely on that.
    const auto editor = [this](QWidget *pagina, const char *campo) {
        auto *e = new QLineEdit(pagina);
        dsDatos->enlazar(e, QString::fromLatin1(campo));
        limitarAColumna(e, qrDatos->tabla(), QString::fromLatin1(campo));
        return e;
    };
    // Must exist before the first call of lista, which registers its combo here.
    cascada_ = std::make_unique<CascadaListas>(cx, *qrDatos, *dsDatos, s.IdCompania);
    const auto lista = [this](const char *campo, ListaConsulta::Definicion d) {
        auto *c = new QComboBox(tsDatos);
        cascada_->agregar(c, QString::fromLatin1(campo), std::move(d));
        return c;
    };
    txtCodigo = editor(tsDatos, "IdSuplidor");
    fijarTag(txtCodigo, 9);
    txtNombre = editor(tsDatos, "SuplidorNombre");
    cbTipo = lista("IdSuplidorTipo", {QStringLiteral("SuplidoresTipos"), QStringLiteral("IdSuplidorTipo"),
                                      QStringLiteral("IdSuplidorTipo"), false});
    txtCedula = editor(tsDatos, "Identificacion");
    txtRNC = editor(tsDatos, "RNC");
    comprobarAlSalir(txtRNC, [this] { txtRNCExit(); });
    // The fixed '00' row comes from the query itself, so the list offers a choice even when the
    // company has none of the three types. COALESCE is needed because joining text to NULL gives
    // NULL: type '11' without a name shows as "11 " instead of an empty line.
    cbTipoCF = new ComboConsulta(cx,
                                 QStringLiteral("SELECT '00', '00 Sin Comprobante Fiscal' UNION ALL SELECT TipoCF, "
                                                "TipoCF || ' ' || COALESCE(TipoCFNombre, '') FROM ncf_TiposCF WHERE "
                                                "IdCompania = :c AND TipoCF IN ('01', '11', '13')"),
                                 {{"c", s.IdCompania}}, tsDatos);
    dsDatos->enlazar(cbTipoCF, QStringLiteral("TipoCF"), cbTipoCF->modelo(), 0, 1);
    cbTipoCG = lista("TipoCG", {QStringLiteral("ncf_TiposCG"),
                                QStringLiteral("TipoCG"),
                                QStringLiteral("TipoCGNombre"),
                                true,
                                {},
                                {QStringLiteral("TipoCG")}});
    txtPrNCF = editor(tsDatos, "prNCF");
    cbCategoria =
        lista("IdSuplidorCategoria", {QStringLiteral("SuplidoresCategorias"), QStringLiteral("IdSuplidorCategoria"),
                                      QStringLiteral("SuplidorCategoriaNombre")});
    cbMoneda =
        lista("IdMoneda", {QStringLiteral("Monedas"), QStringLiteral("IdMoneda"), QStringLiteral("MonedaNombre")});
    cbTermino =
        lista("IdTermino", {QStringLiteral("Terminos"), QStringLiteral("IdTermino"), QStringLiteral("TerminoNombre")});
    cbSucursal = lista("IdSucursal",
                       {QStringLiteral("Sucursales"), QStringLiteral("IdSucursal"), QStringLiteral("SucursalNombre")});
    cbPais = new QComboBox(tsDatos);
    cbEstado = new QComboBox(tsDatos);
    cbCiudad = new QComboBox(tsDatos);
    cbZip = new QComboBox(tsDatos);
    agregarGeografia(*cascada_, cbPais, cbEstado, cbCiudad, cbZip);
    txtDireccion = editor(tsDatos, "Direccion");
    txtTelefono1 = editor(tsDatos, "Telefono1");
    auto *conImpuesto = new QCheckBox(QStringLiteral("Calcular Impuesto:"), tsDatos);
    auto *embarcador = new QCheckBox(QStringLiteral("Es embarcador"), tsDatos);
    auto *activo = new QCheckBox(QStringLiteral("Activo"), tsDatos);
    dsDatos->enlazar(conImpuesto, QStringLiteral("ConImpuesto"));
    dsDatos->enlazar(embarcador, QStringLiteral("EsEmbarcador"));
    dsDatos->enlazar(activo, QStringLiteral("Activo"));
    auto *datos = new QFormLayout(tsDatos);
    datos->addRow(QStringLiteral("Código:"), txtCodigo);
    datos->addRow(QStringLiteral("Nombre:"), txtNombre);
    datos->addRow(QStringLiteral("Tipo:"), cbTipo);
    datos->addRow(QStringLiteral("Cédula:"), txtCedula);
    datos->addRow(QStringLiteral("RNC:"), txtRNC);
    datos->addRow(QStringLiteral("Tipo CF:"), cbTipoCF);
    datos->addRow(QStringLiteral("Tipo CG:"), cbTipoCG);
    datos->addRow(QStringLiteral("NCF (caracteres fíjos)"), txtPrNCF);
    const auto vecina = [this](const QString &texto, int id) { return new EtiquetaVecina(texto, id, tsDatos); };
    datos->addRow(vecina(QStringLiteral("Categoría:"), 101), cbCategoria);
    datos->addRow(QStringLiteral("Moneda:"), cbMoneda);
    datos->addRow(vecina(QStringLiteral("Término:"), 6), cbTermino);
    datos->addRow(vecina(QStringLiteral("Sucursal:"), 3), cbSucursal);
    datos->addRow(QStringLiteral("Límite CR:"), editor(tsDatos, "LimiteCredito"));
    datos->addRow(QStringLiteral("Factor Abas.:"), editor(tsDatos, "MesesDeAbastecimiento"));
    datos->addRow(QStringLiteral("Contacto:"), editor(tsDatos, "ContactoNombre"));
    datos->addRow(QStringLiteral("Dirección:"), txtDireccion);
    datos->addRow(vecina(QStringLiteral("País:"), 9), cbPais);
    datos->addRow(vecina(QStringLiteral("Provincia:"), 10), cbEstado);
    datos->addRow(vecina(QStringLiteral("Ciudad:"), 11), cbCiudad);
    datos->addRow(vecina(QStringLiteral("Sector:"), 12), cbZip);
    datos->addRow(QStringLiteral("Teléfono 1:"), txtTelefono1);
    datos->addRow(QStringLiteral("Teléfono 2:"), editor(tsDatos, "Telefono2"));
    datos->addRow(QStringLiteral("Beeper:"), editor(tsDatos, "Beeper"));
    datos->addRow(QStringLiteral("Celular:"), editor(tsDatos, "Celular"));
    datos->addRow(QStringLiteral("Fax:"), editor(tsDatos, "Fax"));
    datos->addRow(QStringLiteral("Email:"), editor(tsDatos, "Email"));
    datos->addRow(QStringLiteral("Sitio Web:"), editor(tsDatos, "SitioWeb"));
    datos->addRow(QStringLiteral("Password:"), editor(tsDatos, "Contrasena"));
    datos->addRow(conImpuesto, embarcador);
    datos->addRow(activo);

    // Other contacts and destinations; prompt-payment bands; comment. None is hidden while editing.
    tsOtros = new QWidget(pcDatos);
    auto *otros = new QGridLayout(tsOtros);
    otros->addWidget(new QLabel(QStringLiteral("Contacto"), tsOtros), 0, 0);
    otros->addWidget(new QLabel(QStringLiteral("Email"), tsOtros), 0, 1);
    otros->addWidget(new QLabel(QStringLiteral("Referencia"), tsOtros), 0, 2);
    // Contact number i goes to grid row i - 1: contact 2 sits in row 1, under the headings, and
    // contact 6 in row 5. The summary box takes row 6, so another contact would mean moving it and
    // the rows after it.
    for (int i = 2; i <= 6; ++i)
        for (int c = 0; c < 3; ++c) {
            const char *base[] = {"ContactoNombre", "Email", "Referencia"};
            // The joined name is a temporary that lives until the end of this statement; editor
            // copies it, so the pointer is not kept.
            otros->addWidget(editor(tsOtros, (base[c] + QByteArray::number(i)).constData()), i - 1, c);
        }
    // The supplier's summary; Enter adds a line to it.
    auto *resumen = new QGroupBox(QStringLiteral("Resumen  del suplidor"), tsOtros);
    mmDatosBox = new QPlainTextEdit(resumen);
    dsDatos->enlazar(mmDatosBox, QStringLiteral("DatosBox"));
    (new QFormLayout(resumen))->addRow(QStringLiteral("Datos:"), mmDatosBox);
    otros->addWidget(resumen, 6, 0, 1, 3);
    tvDestinos = new QTableView(tsOtros);
    txtDestino = new QLineEdit(tsOtros);
    limitarAColumna(txtDestino, QStringLiteral("TDestinos"), QStringLiteral("Destino"));
    mmDestinoDatos = new QPlainTextEdit(tsOtros);
    btAgregarDestino = new QPushButton(QStringLiteral("Agregar"), tsOtros);
    btGrabarDestino = new QPushButton(QStringLiteral("Grabar"), tsOtros);
    btCancelarDestino = new QPushButton(QStringLiteral("Cancelar"), tsOtros);
    btBorrarDestino = new QPushButton(QStringLiteral("Borrar"), tsOtros);
    otros->addWidget(new QLabel(QStringLiteral("Destinos (Enviar A)"), tsOtros), 7, 0);
    otros->addWidget(tvDestinos, 8, 0, 1, 3);
    otros->addWidget(txtDestino, 9, 0);
    otros->addWidget(mmDestinoDatos, 9, 1, 1, 2);
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {btAgregarDestino, btGrabarDestino, btCancelarDestino, btBorrarDestino})
        botones->addWidget(b);
    otros->addLayout(botones, 10, 0, 1, 3);
    tsDescuentos = new QWidget(pcDatos);
    auto *bandas = new QGridLayout(tsDescuentos);
    bandas->addWidget(new QLabel(QStringLiteral("Días de emisión"), tsDescuentos), 0, 0, 1, 2);
    bandas->addWidget(new QLabel(QStringLiteral("Descuento (%)"), tsDescuentos), 0, 2);
    // Index, field number and row are offset by one: i = 0 binds txtDesde[0] to DesdeDesc1 and
    // puts it in row 1, under the headings, while i = 4 ends with PctDesc5 in row 5.
    for (int i = 0; i < 5; ++i) {
        txtDesde[i] = editor(tsDescuentos, QStringLiteral("DesdeDesc%1").arg(i + 1).toLatin1().constData());
        txtHasta[i] = editor(tsDescuentos, QStringLiteral("HastaDesc%1").arg(i + 1).toLatin1().constData());
        txtPct[i] = editor(tsDescuentos, QStringLiteral("PctDesc%1").arg(i + 1).toLatin1().constData());
        bandas->addWidget(txtDesde[i], i + 1, 0);
        bandas->addWidget(txtHasta[i], i + 1, 1);
        bandas->addWidget(txtPct[i], i + 1, 2);
    }
    tsComentario = new QWidget(pcDatos);
    mmComentario = new QPlainTextEdit(tsComentario);
    dsDatos->enlazar(mmComentario, QStringLiteral("Comentario"));
    (new QVBoxLayout(tsComentario))->addWidget(mmComentario);
    pcDatos->insertTab(1, tsOtros, QStringLiteral("Otros Contactos / Destinos"));
    pcDatos->insertTab(2, tsDescuentos, QStringLiteral("Descuentos (pronto pago)"));
    pcDatos->insertTab(3, tsComentario, QStringLiteral("Comentario"));
    for (QWidget *w : {tsOtros, tsDescuentos, tsComentario})
        fijarTag(w, 1);

    // Column positions count here too: 2 and 3 are IdCompania and IdContacto, hidden below because
    // AgregarDestinoClick fills them in and the user never types them.
    qrDestinos = new ConjuntoDatos(&cx, QStringLiteral("TDestinos"),
                                   {{QStringLiteral("Destino"), Campo::Tipo::Texto, {}, true},
                                    {QStringLiteral("DatosBox"), Campo::Tipo::Texto, QStringLiteral("Datos")},
                                    {QStringLiteral("IdCompania"), Campo::Tipo::Entero, {}, true},
                                    {QStringLiteral("IdContacto"), Campo::Tipo::Texto, {}, true}},
                                   this);
    tvDestinos->setModel(&qrDestinos->modelo());
    tvDestinos->setColumnHidden(2, true);
    tvDestinos->setColumnHidden(3, true);
    // The destination clicked is the one the boxes show, edit and delete.
    connect(tvDestinos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // While a destination is being added or edited, a click on another row is ignored, so the
        // boxes stay on the record being typed. An invalid index, as when the list has no current
        // row, is skipped as well.
        if (i.isValid() && !qrDestinos->editando()) qrDestinos->ir(i.row());
    });
    auto *enlaceDestinos = new EnlaceDatos(*qrDestinos, this);
    enlaceDestinos->enlazar(txtDestino, QStringLiteral("Destino"));
    enlaceDestinos->enlazar(mmDestinoDatos, QStringLiteral("DatosBox"));
    // A saved destination is edited by typing in its boxes while the supplier is edited; they
    // take the supplier's mode colour while no destination is added or edited.
    enlaceDestinos->autoEdicion = [this] { return modo() == Modo::Modifica; };
    auto colorearDestinos = [this, enlaceDestinos] {
        // Insertion is tested first, so a destination being added shows ColorAgrega although the
        // supplier is in Modifica. With no destination in edit, the supplier's mode decides:
        // Modifica gives ColorModifica, any other mode ColorConsulta.
        const auto e = qrDestinos->estado();
        const int color = e == ConjuntoDatos::Estado::Insercion                             ? ColorAgrega
                          : e == ConjuntoDatos::Estado::Edicion || modo() == Modo::Modifica ? ColorModifica
                                                                                            : ColorConsulta;
        enlaceDestinos->colorear(color, ColorConsulta);
    };
    qrDestinos->cambioDeEstado = [colorearDestinos](ConjuntoDatos::Estado) { colorearDestinos(); };
    // The colour depends on the supplier's mode as well, so its state changes must repaint too.
    // The handler already in place is moved into the new one and called first, since a plain
    // assignment would discard it; it may be unset, hence the test. Whoever assigns this hook
    // later must chain it in the same way or the colours stop following.
    qrDatos->cambioDeEstado = [estado = std::move(qrDatos->cambioDeEstado), colorearDestinos](ConjuntoDatos::Estado e) {
        if (estado) estado(e);
        colorearDestinos();
    };
    // The hooks run on later changes only; this call gives the boxes their first colour.
    colorearDestinos();
    qrDestinos->errorAlGrabar = [](const QString &m) { Mensajes::informacion(m); };
    // The new code is trimmed before the write, as qrDatosBeforePost does with the supplier's own
    // code.
    qrDestinos->antesDeGrabar = [this] { recortarCodigoNuevo(*qrDestinos, QStringLiteral("Destino")); };
    connect(btAgregarDestino, &QPushButton::clicked, this, [this] { AgregarDestinoClick(); });
    connect(btGrabarDestino, &QPushButton::clicked, this, [this] { GrabarDestinoClick(); });
    connect(btCancelarDestino, &QPushButton::clicked, this, [this] { qrDestinos->cancelar(); });
    connect(btBorrarDestino, &QPushButton::clicked, this, [this] {
        if (!qrDestinos->vacio()) qrDestinos->borrar();
    });
    // Each change of the current supplier rereads the destinations under its code.
    connect(qrDatos, &ConjuntoDatos::registroCambiado, this, [this] { leerDestinos(); });
    vigilarHijo(qrDestinos);
    // The connection above catches later moves only, so the destinations of the record already
    // current are read by hand.
    leerDestinos();

    dxFactores = new QAction(QStringLiteral("Factor de vta."), this);
    dxFactores->setObjectName(QStringLiteral("dxFactores"));
    connect(dxFactores, &QAction::triggered, this, &TfmSuplidor::dxFactoresClick);
    // Offered while browsing and while editing.
    BrowseMode->addAction(dxFactores);
    EditMode->addAction(dxFactores);

    cascada_->seguir(*this);
    // activated is emitted when the user picks an item, not when code changes the index. Moving to
    // another supplier therefore leaves its stored TipoCF and prNCF alone.
    connect(cbTipo, &QComboBox::activated, this, [this] { cbTipoCloseUp(); });
    qrDatos->alNuevoRegistro = [this] { qrDatosNewRecord(); };
    qrDatos->antesDeGrabar = [this] { qrDatosBeforePost(); };
}

// Defined here, where CascadaListas is a complete type, as the unique_ptr in cascada_ needs in
// order to delete it.
TfmSuplidor::~TfmSuplidor() = default;

// Reads the field from the data set and not from its box, so the checks see the value that is
// about to be saved.
QString TfmSuplidor::texto(const char *campo) const { return qrDatos->valor(QString::fromLatin1(campo)).toString(); }

// Fills a new supplier before the user types. IdCompania is not a mere default: the set's filter
// and the destinations both go by it. The code box is disabled when codes are automatic, because
// qrDatosBeforePost sets the code during the save and would replace whatever was typed.
void TfmSuplidor::qrDatosNewRecord() {
    const Sesion &s = tdm_.Sesion;
    txtCodigo->setEnabled(!s.IdSuplidorSecuenciaAutomatica);
    // TipoCF and prNCF come as a pair from one function, so both fields are set from the same
    // answer.
    const ComprobanteSuplidor c = comprobanteNuevoSuplidor();
    qrDatos->setValor(QStringLiteral("IdCompania"), s.IdCompania);
    qrDatos->setValor(QStringLiteral("MesesDeAbastecimiento"), 1);
    qrDatos->setValor(QStringLiteral("Activo"), true);
    qrDatos->setValor(QStringLiteral("ConImpuesto"), true);
    qrDatos->setValor(QStringLiteral("IdSuplidorTipo"), TipoSuplidorLocal);
    qrDatos->setValor(QStringLiteral("TipoCF"), c.TipoCF);
    qrDatos->setValor(QStringLiteral("prNCF"), c.prNCF);
    qrDatos->setValor(QStringLiteral("EsEmbarcador"), false);
}

// Runs after the user picks a supplier type and sets TipoCF and prNCF to match it. Outside an edit
// it writes nothing.
void TfmSuplidor::cbTipoCloseUp() {
    if (!qrDatos->editando()) return;
    // The type is read from the data set, so the choice must have reached the field before this
    // runs. The present pair goes in along with it, and the pair that comes back overwrites both
    // fields.
    const ComprobanteSuplidor c = comprobanteDelTipo(texto("IdSuplidorTipo"), {texto("TipoCF"), texto("prNCF")});
    qrDatos->setValor(QStringLiteral("TipoCF"), c.TipoCF);
    qrDatos->setValor(QStringLiteral("prNCF"), c.prNCF);
}

// The order is: checks, pending destination, base save, messages. A refusal by the checks returns
// false before anything is written.
bool TfmSuplidor::dxGrabarClick() {
    // In search mode, or with nothing being edited, there is no supplier to check, so the base
    // class handles the click alone.
    if (modo() == Modo::Busca || !qrDatos->editando()) return TfmDatos::dxGrabarClick();
    // An empty text means the record is accepted. On a refusal the focus goes to the field at
    // fault: a name of blanks only trims to nothing and leads to txtNombre, otherwise the type
    // list gets it.
    if (const QString rechazo = validarSuplidor(texto("SuplidorNombre"), texto("IdSuplidorTipo")); !rechazo.isEmpty()) {
        Mensajes::informacion(rechazo);
        (texto("SuplidorNombre").trimmed().isEmpty() ? static_cast<QWidget *>(txtNombre) : cbTipo)->setFocus();
        return false;
    }
    // Asked for new records only. The lookup goes by company and name, so an edited supplier that
    // keeps its name would find its own row and be refused.
    if (qrDatos->estado() == ConjuntoDatos::Estado::Insercion &&
        existeSuplidor(tdm_.Velmar(), tdm_.Sesion.IdCompania, texto("SuplidorNombre"))) {
        Mensajes::advertencia(QStringLiteral("Este suplidor ya existe!."));
        return false;
    }
    // A destination still being typed is written first, by itself. leerDestinos does nothing while
    // one is in edit, so leaving it open would also keep the list from being reread.
    if (qrDestinos->editando()) GrabarDestinoClick();
    tdm_.Pantalla = QStringLiteral("Suplidor");
    tdm_.Actividad = QStringLiteral("Grabando");
    // Both are filled during the save by qrDatosBeforePost. Without clearing them, the code or
    // limit message of an earlier save would be shown again after this one.
    codigoAsignado_.clear();
    limite_.clear();
    const bool grabado = TfmDatos::dxGrabarClick();
    // The hook only stores this text; it is shown here, once the base save has returned, so no
    // dialog waits for the user in the middle of the transaction.
    if (!limite_.isEmpty()) Mensajes::error(limite_);
    // A code may have been taken by a save that then failed, so it is announced only when the
    // record was really written. It is empty for an edit or a code typed by hand.
    if (grabado && !codigoAsignado_.isEmpty())
        Mensajes::informacion(QStringLiteral("Código Asignado :") + codigoAsignado_);
    return grabado;
}

// Runs before the supplier is written, whether new or edited. The two flags and the trimming apply
// to both cases; the automatic code is for new records only.
void TfmSuplidor::qrDatosBeforePost() {
    // Runs inside the save's transaction: the code taken goes back if the write fails.
    qrDatos->setValor(QStringLiteral("Replicar"), true);
    qrDatos->setValor(QStringLiteral("Publicar"), true);
    recortarCodigoNuevo(*qrDatos, QStringLiteral("IdSuplidor"));
    const Sesion &s = tdm_.Sesion;
    // An edited supplier keeps its code, and with automatic codes off the code typed by the user
    // stands. Without this return every edit would take another number and change the code that
    // the destinations refer to.
    if (qrDatos->estado() != ConjuntoDatos::Estado::Insercion || !s.IdSuplidorSecuenciaAutomatica) return;
    QString codigo;
    try {
        codigo = tomarCodigoAutomatico(tdm_.Velmar(), db::IdInterno::IdSuplidor, s.IdCompania, s.IdSucursal,
                                       s.SuplidorPrefijo);
    } catch (const ErrorLimiteCodigos &e) {
        // No code can be given: the text is kept for dxGrabarClick to show, and Abortar stops the
        // write.
        limite_ = e.mensaje();
        throw ConjuntoDatos::Abortar{};
    }
    qrDatos->setValor(QStringLiteral("IdSuplidor"), codigo);
    // Kept apart from the field so that dxGrabarClick can tell the user which code was given.
    codigoAsignado_ = codigo;
}

// Looks up the typed RNC when its box is left and offers to fill the supplier from the answer. It
// does nothing while searching, where the box holds a search value, nor outside an edit.
void TfmSuplidor::txtRNCExit() {
    if (!qrDatos->editando() || modo() == Modo::Busca) return;
    // The supplier type and the typed text together decide whether the number is looked up at all.
    // The text is taken from the box and not from the field.
    if (!consultaRNCDeSuplidor(texto("IdSuplidorTipo"), txtRNC->text())) return;
    const ConsultaRNC c = consultarRNC(tdm_.Velmar(), txtRNC->text().trimmed(), QStringLiteral("Suplidores"),
                                       QStringLiteral("SuplidorNombre"));
    // A number not valid or not active only brings a warning; no field is changed and the typed
    // number stays.
    if (c.estado == ConsultaRNC::Estado::NoValido) return Mensajes::advertencia(QStringLiteral("RNC NO VALIDO!"));
    if (c.estado == ConsultaRNC::Estado::NoActivo) return Mensajes::advertencia(QStringLiteral("RNC NO ACTIVO!"));
    // Accepting overwrites name, address and telephone even if they were already filled in, and
    // sets country, currency, branch and TipoCF to fixed or session values. Refusing leaves the
    // record as it was.
    if (!Mensajes::confirmar(preguntaRNC(c))) return;
    qrDatos->setValor(QStringLiteral("SuplidorNombre"), c.negocio);
    qrDatos->setValor(QStringLiteral("Direccion"), c.direccion);
    qrDatos->setValor(QStringLiteral("Telefono1"), c.telefono);
    qrDatos->setValor(QStringLiteral("IdPais"), 1);
    qrDatos->setValor(QStringLiteral("IdMoneda"), QStringLiteral("RD"));
    qrDatos->setValor(QStringLiteral("IdSucursal"), tdm_.Sesion.IdSucursal);
    qrDatos->setValor(QStringLiteral("TipoCF"), QStringLiteral("01"));
}

// Points the destination set at the current supplier and reads it again. It is called on each
// change of the current record and once from the constructor.
void TfmSuplidor::leerDestinos() {
    // Rereading now would drop the destination being typed.
    if (qrDestinos->editando()) return;
    // A supplier being inserted has no destinations yet. Its typed code is left out on purpose of
    // the filter: if it matched an existing supplier, that one's destinations would be listed
    // under the new record.
    const QString codigo = qrDatos->estado() == ConjuntoDatos::Estado::Insercion ? QString() : texto("IdSuplidor");
    qrDestinos->setFiltro(QStringLiteral("IdCompania = :c AND IdContacto = :s"),
                          {{"c", tdm_.Sesion.IdCompania}, {"s", codigo}});
    // Closing and opening runs the query again with the filter just set.
    qrDestinos->cerrar();
    qrDestinos->abrir();
}

void TfmSuplidor::AgregarDestinoClick() {
    // Only Edicion will do, not Insercion: the destination stores the supplier's code, and with
    // automatic codes a new supplier gets its code only when it is saved.
    if (qrDatos->estado() != ConjuntoDatos::Estado::Edicion || qrDatos->vacio())
        return Mensajes::informacion(QStringLiteral("Para agregar destinos debe hacerlo en estado de edición. (El "
                                                    "suplidor ya debe existir)."));
    qrDestinos->agregar();
    // These two values tie the row to its supplier and must match the filter of leerDestinos, or
    // the destination would be missing from the list at the next reading.
    qrDestinos->setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania);
    qrDestinos->setValor(QStringLiteral("IdContacto"), texto("IdSuplidor"));
    txtDestino->setFocus();
}

void TfmSuplidor::GrabarDestinoClick() {
    // A destination is written at once, apart from the supplier's own save; a refusal is shown
    // once its transaction has ended.
    grabarDetalle(*qrDestinos);
}

void TfmSuplidor::dxFactoresClick() {
    // The factors hang on the supplier's code: only a saved supplier has one.
    const bool guardado = (modo() == Modo::Consulta && !qrDatos->vacio()) || modo() == Modo::Modifica;
    if (!guardado) return Mensajes::informacion(QStringLiteral("Los factores se asigna en edición."));
    TfmDlgFactores dlg(tdm_, this);
    dlg.Mostrar(false, {}, texto("IdSuplidor"), {}, 0);
}

} // namespace velmar
