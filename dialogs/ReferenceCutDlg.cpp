/*
 * Lets the user describe a texture to cut from the VRAM reference in one of two ways, and turns
 * the answer back into a request. The constructor fills both forms from the incoming request, and
 * UpdateFields then enables the inputs that the checked button and the typed values call for. It
 * runs again whenever the chosen form, the depth, the page value or the CLUT ID changes. Request
 * reads the inputs of both forms, disabled ones included, so the form not in use keeps its values
 * if the dialog is opened again with the result.
 */
#include "ReferenceCutDlg.h"

#include "DialogUnits.h"
#include "VramReference.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// The console's texture page: 256 x 256 texels.
constexpr int kPageTexels = 256;
// Wide enough for "0xFFFF" with room to spare, in any font.
constexpr int kValueEditWidthUnits = 40;

// The range must come before the value: a new QSpinBox runs from 0 to 99, so setting 200 first
// would leave 99. A value outside the given range is pulled to its nearest end.
QSpinBox* SpinBox(int minimum, int maximum, int value) {
    auto* box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

// The text is not checked while typing, so whatever is entered reaches Request as a string.
QLineEdit* ValueEdit(const std::string& text, const CDialogUnits& units) {
    auto* edit = new QLineEdit(QString::fromStdString(text));
    edit->setPlaceholderText("0x0000");
    edit->setFixedWidth(units.ToPixelsX(kValueEditWidthUnits));
    return edit;
}

// Four boxes in a row, each after its letter.
QHBoxLayout* Row(std::initializer_list<std::pair<const char*, QWidget*>> fields) {
    auto* row = new QHBoxLayout;
    for (const auto& [label, field] : fields) {
        row->addWidget(new QLabel(label));
        row->addWidget(field);
    }
    // The stretch takes the spare width, which keeps the boxes together at the left instead of
    // spreading them over the row.
    row->addStretch();
    return row;
}

// The letter after & in the text works as a keyboard shortcut only because the label has a buddy,
// which is the widget that then gets the focus.
QLabel* Buddy(const char* text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

CReferenceCutDlg::CReferenceCutDlg(const CReferenceCutRequest& request, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Take Texture out of VRAM Reference");
    const CDialogUnits units(font());
    const CReferenceCut& rect = request.rectangle;
    const CTexturePageCut& page = request.texturePage;

    m_byRectangle = new QRadioButton("&Area of VRAM words");
    m_x = SpinBox(0, kReferenceWidth - 1, rect.x);
    m_y = SpinBox(0, kReferenceHeight - 1, rect.y);
    m_width = SpinBox(1, kReferenceWidth, rect.width);
    m_height = SpinBox(1, kReferenceHeight, rect.height);
    m_depth = new QComboBox;
    m_depth->addItem("4-bit", 4);
    m_depth->addItem("8-bit", 8);
    m_depth->addItem("15-bit", 15);
    // findData gives -1 for a depth that is not in the list, and max turns that into the first
    // item. So 15 selects index 2, while 16 would fall back to index 0, the 4-bit item.
    m_depth->setCurrentIndex(std::max(0, m_depth->findData(rect.depthBits)));
    m_clutX = SpinBox(0, kReferenceWidth - 1, rect.clutX);
    m_clutY = SpinBox(0, kReferenceHeight - 1, rect.clutY);
    auto* rectForm = new QFormLayout;
    rectForm->addRow(Buddy("X, Y, W, H (&words):", m_x),
                     Row({{"X", m_x}, {"Y", m_y}, {"W", m_width}, {"H", m_height}}));
    rectForm->addRow(Buddy("&Depth:", m_depth), m_depth);
    rectForm->addRow(Buddy("CLUT &X:", m_clutX), m_clutX);
    rectForm->addRow(Buddy("CLUT &Y:", m_clutY), m_clutY);

    m_byTexturePage = new QRadioButton("Texture &page and CLUT ID, as the GPU takes them");
    m_texturePage = ValueEdit(page.texturePage, units);
    m_pageDepth = new QLabel;
    // Each box is limited on its own, not the sum of position and size. U 200 with W 100 is
    // accepted here although it runs past texel 255; such combinations are left to the check made
    // after the dialog closes.
    m_u = SpinBox(0, kPageTexels - 1, page.u);
    m_v = SpinBox(0, kPageTexels - 1, page.v);
    m_texelWidth = SpinBox(1, kPageTexels, page.width);
    m_texelHeight = SpinBox(1, kPageTexels, page.height);
    m_clutId = ValueEdit(page.clutId, units);
    // Replaces the hint set by ValueEdit, because an empty box is a valid answer here and means a
    // texture without a CLUT.
    m_clutId->setPlaceholderText("none");
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(m_texturePage);
    valueRow->addWidget(m_pageDepth);
    valueRow->addStretch();
    auto* pageForm = new QFormLayout;
    pageForm->addRow(Buddy("Page &value:", m_texturePage), valueRow);
    pageForm->addRow(Buddy("&Texels U, V, W, H:", m_u),
                     Row({{"U", m_u}, {"V", m_v}, {"W", m_texelWidth}, {"H", m_texelHeight}}));
    pageForm->addRow(Buddy("CLUT &ID:", m_clutId), m_clutId);

    // One box serves both forms, so it starts from the row count of the form in use, and the other
    // form's count is not shown. Request writes the box's value into both.
    m_clutRows = SpinBox(1, kReferenceHeight, request.byTexturePage ? page.clutRows : rect.clutRows);
    auto* sharedForm = new QFormLayout;
    sharedForm->addRow(Buddy("CLUT &rows:", m_clutRows), m_clutRows);

    // The two forms' fields sit indented under their buttons.
    const int indent = units.ToPixelsX(10);
    rectForm->setContentsMargins(indent, 0, 0, 0);
    pageForm->setContentsMargins(indent, 0, 0, 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The widgets above were created without a parent. Adding them to the dialog's own layout
    // makes them its children, so they are destroyed with it, and the two radio buttons become
    // siblings, which is what makes them exclude each other.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_byRectangle);
    layout->addLayout(rectForm);
    layout->addWidget(m_byTexturePage);
    layout->addLayout(pageForm);
    layout->addLayout(sharedForm);
    layout->addWidget(buttons);

    (request.byTexturePage ? m_byTexturePage : m_byRectangle)->setChecked(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // One connection is enough for the pair: checking either button toggles this one.
    connect(m_byRectangle, &QRadioButton::toggled, this, [this] { UpdateFields(); });
    connect(m_depth, &QComboBox::currentIndexChanged, this, [this] { UpdateFields(); });
    connect(m_texturePage, &QLineEdit::textChanged, this, [this] { UpdateFields(); });
    connect(m_clutId, &QLineEdit::textChanged, this, [this] { UpdateFields(); });
    // The fields were filled and the button checked before the signals were connected, so the
    // first enabling and the depth label need this call.
    UpdateFields();
    // Where the user starts typing: the first field of the form in use.
    (request.byTexturePage ? static_cast<QWidget*>(m_texturePage) : m_x)->setFocus();
}

// Only the chosen form takes input; a 15-bit texture has no CLUT to place, nor one without a
// CLUT ID.
void CReferenceCutDlg::UpdateFields() {
    const bool byRectangle = m_byRectangle->isChecked();
    for (QWidget* field : std::initializer_list<QWidget*>{m_x, m_y, m_width, m_height, m_depth})
        field->setEnabled(byRectangle);
    // In the rectangle form, 4-bit and 8-bit open the CLUT position and 15-bit closes it; in the
    // page form it is closed at any depth.
    const bool rectangleIndexed = byRectangle && m_depth->currentData().toInt() != 15;
    m_clutX->setEnabled(rectangleIndexed);
    m_clutY->setEnabled(rectangleIndexed);
    for (QWidget* field : std::initializer_list<QWidget*>{m_texturePage, m_pageDepth, m_u, m_v, m_texelWidth,
                                                          m_texelHeight, m_clutId})
        field->setEnabled(!byRectangle);
    // The row count follows the CLUT of the form in use: the depth decides for a rectangle, text
    // in the CLUT ID box for a texture page.
    m_clutRows->setEnabled(rectangleIndexed || (!byRectangle && !m_clutId->text().isEmpty()));

    // The test below is on the optional and not on the number, so a parsed 0 goes on to the depth
    // lookup instead of being reported as unreadable. A depth of 0 bits from that lookup is what
    // shows as reserved.
    const std::optional<uint32_t> page = ParseGpuValue(m_texturePage->text().trimmed().toStdString());
    if (!page)
        m_pageDepth->setText(m_texturePage->text().trimmed().isEmpty() ? QString() : "not a 16-bit value");
    else if (const int bits = TexturePageDepthBits(*page))
        m_pageDepth->setText(QString("%1-bit texels").arg(bits));
    else
        m_pageDepth->setText("reserved depth");
}

CReferenceCutRequest CReferenceCutDlg::Request() const {
    CReferenceCutRequest request;
    request.byTexturePage = m_byTexturePage->isChecked();
    CReferenceCut& rect = request.rectangle;
    rect.x = m_x->value();
    rect.y = m_y->value();
    rect.width = m_width->value();
    rect.height = m_height->value();
    rect.depthBits = m_depth->currentData().toInt();
    // Derived from the depth alone, so the flag is also set when the page form is chosen;
    // byTexturePage tells which half of the request counts.
    rect.hasClut = rect.depthBits != 15;
    rect.clutX = m_clutX->value();
    rect.clutY = m_clutY->value();
    rect.clutRows = m_clutRows->value();
    CTexturePageCut& page = request.texturePage;
    page.texturePage = m_texturePage->text().trimmed().toStdString();
    page.u = m_u->value();
    page.v = m_v->value();
    page.width = m_texelWidth->value();
    page.height = m_texelHeight->value();
    page.clutId = m_clutId->text().trimmed().toStdString();
    page.clutRows = m_clutRows->value();
    return request;
}

// The request is both input and output. It is replaced as a whole on OK and left untouched on
// Cancel, so a caller can pass the same object again to reopen the dialog with the last answers.
bool CQtReferenceCutDialog::Run(CReferenceCutRequest& request) {
    CReferenceCutDlg dialog(request, m_mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request = dialog.Request();
    return true;
}
