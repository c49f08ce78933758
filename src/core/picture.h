#pragma once
/*
 * The record behind every image the program draws. Loading only keeps the
 * file's bytes and probed size; the renderer decodes and uploads the image
 * the first time it is drawn, and owns the texture inside the record.
 */

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FileUtils/files.h"
#include "core/render_types.h"

struct SDL_Texture;

// The OpenGL back end's per-picture objects. Only that back end makes them
// and knows their types, so it installs how they are freed when it starts;
// a picture owns them through these deleters.
class GLProgramObject;
class GLParticleSystem;

struct GLObjectDeleters_t
{
    void (*program)(GLProgramObject*) = nullptr;
    void (*particles)(GLParticleSystem*) = nullptr;
};
extern GLObjectDeleters_t g_glObjectDeleters;

struct GLProgramDelete
{
    void operator()(GLProgramObject* p) const
    {
        if (p && g_glObjectDeleters.program)
            g_glObjectDeleters.program(p);
    }
};
struct GLParticlesDelete
{
    void operator()(GLParticleSystem* p) const
    {
        if (p && g_glObjectDeleters.particles)
            g_glObjectDeleters.particles(p);
    }
};
using GLProgramObjectPtr = std::unique_ptr<GLProgramObject, GLProgramDelete>;
using GLParticleSystemPtr = std::unique_ptr<GLParticleSystem, GLParticlesDelete>;

//! A light source of a picture; each owns the next one.
struct GLPictureLightInfo
{
    //! 1 point, 2 arc, 3 bar, 4 box; 0 none
    int32_t type = 0;
    //! blue, green, red, zero
    uint8_t color[4] = {0, 0, 0, 0};
    float radius = 0.0f;
    //! point and arc: x, y (arc: then direction and spread in radians);
    //! box: left, top, right, bottom; bar: x1, y1, x2, y2
    float pos[4] = {0, 0, 0, 0};
    std::unique_ptr<GLPictureLightInfo> next;
};

using GLPictureLightInfoPtr = std::unique_ptr<GLPictureLightInfo>;

//! What decoding needs: the file bytes, the mask, shader sources, uniforms, lights, colour key.
struct StdPictureLoad
{
    //! decoded from raw on demand, and again after the texture is freed
    bool lazyLoaded = false;
    //! the file raw was read from (empty for bytes of the program's own), named by a failed decode
    std::string path;
    Files::Data raw;
    Files::Data rawMask;
    //! the mask came from the fall-back picture: its alpha becomes the mask
    bool maskIsRgba = false;
    Files::Data vertexSource;
    Files::Data fragmentSource;
    std::vector<std::string> uniformNames;
    std::vector<UniformValue_t> uniformValues;
    GLPictureLightInfoPtr lightInfo;
    bool colorKeyEnabled = false;
    uint8_t colorKey[3] = {0, 0, 0};
    //! a failed decode is logged once and tried again only from this frame on
    bool decodeFailed = false;
    uint32_t decodeRetryFrame = 0;
};

//! The load-information part.
struct StdPicture_Sub
{
    //! holds an image: a texture or raw data waiting to be decoded
    bool inited = false;
    //! logical size, the one drawing code works with
    int32_t w = 0;
    int32_t h = 0;
    //! top-left and bottom-left pixels of the decoded image, alpha 255
    QzColor ColorUpper;
    QzColor ColorLower;
    StdPictureLoad l;

    StdPicture_Sub() = default;
    StdPicture_Sub(StdPicture_Sub&&) = default;
    StdPicture_Sub& operator=(StdPicture_Sub&&) = default;
};

//! A run of texture rows that all let what lies behind them through alike.
struct AlphaBand_t
{
    enum Kind : uint8_t
    {
        Empty,  //!< every pixel transparent (alpha 0): drawing the rows changes nothing
        Mixed,  //!< the rows must be blended
        Opaque, //!< every pixel opaque: the rows replace what is behind them
    };
    int32_t top = 0;
    int32_t rows = 0;
    Kind kind = Mixed;
    //! a mixed band drawn in pieces: the first of them and their count (none: blended whole)
    uint32_t firstPiece = 0;
    uint32_t pieces = 0;

    bool operator==(const AlphaBand_t& o) const { return top == o.top && rows == o.rows && kind == o.kind; }
};

//! Runs shorter than this are blended with their neighbours: a draw call
//! costs more than blending a few rows.
constexpr int32_t c_minAlphaBandRows = 4;

/*!
 * The alpha bands of width x height pixels of 32 bits (bytes blue, green,
 * red, alpha), top to bottom; none when the rows are all alike Mixed or all
 * Opaque, where a picture is drawn whole anyway.
 */
std::vector<AlphaBand_t> findAlphaBands(const uint8_t* pixels, uint32_t width, uint32_t height,
                                        uint32_t pitch);
//! The bands of rows whose kinds are given top to bottom (the same grouping).
std::vector<AlphaBand_t> alphaBandsOfRows(const std::vector<AlphaBand_t::Kind>& rowKinds);

//! A rectangle of a mixed band whose pixels let the background through
//! alike (Opaque: all opaque) or must be blended (Mixed); what no piece
//! covers is transparent.
struct AlphaPiece_t
{
    int32_t x = 0, y = 0, w = 0, h = 0;
    AlphaBand_t::Kind kind = AlphaBand_t::Mixed;
};

//! Pieces smaller than this are blended with their neighbours.
constexpr int64_t c_minAlphaPieceTexels = 64;
//! At most this many pieces for one picture.
constexpr size_t c_maxAlphaPieces = 4096;

/*!
 * Splits the mixed bands of a picture (pixels as for findAlphaBands) into
 * pieces where that spares blending: each band into strips of rows of one
 * height, each strip into runs of columns that are transparent (left out),
 * opaque or mixed. Sets the bands' pieces; returns the pieces, or none (and
 * the bands untouched) when no band gains or there would be too many.
 */
std::vector<AlphaPiece_t> findAlphaPieces(const uint8_t* pixels, uint32_t width, uint32_t height,
                                          uint32_t pitch, std::vector<AlphaBand_t>& bands);

//! The back-end part; only renderers touch it.
struct StdPictureData
{
    SDL_Texture* texture = nullptr;
    void* textureAux = nullptr;
    GLProgramObjectPtr shaderProgram;
    GLParticleSystemPtr particleSystem;
    //! non-zero: decoded by a back end that names its textures
    uint32_t textureId = 0;
    uint32_t maskTextureId = 0;
    uint32_t format = 0;
    uint32_t components = 0;
    //! uploaded size over logical size
    float wScale = 1.0f;
    float hScale = 1.0f;
    uint8_t lastColorMod[4] = {255, 255, 255, 255};
    bool depthTestable = true;
    //! every pixel of the texture is opaque
    bool opaque = false;
    //! the texture is drawn without blending at present (SDL renderer)
    bool copyMode = false;
    //! the texture has the target's format; textureAux, when made, the
    //! pictures' own (SDL renderer: opaque pictures)
    bool inTargetFormat = false;
    //! the texture's rows by how they let the background through; none:
    //! draw it whole (only found for textures of the picture's own size)
    std::vector<AlphaBand_t> alphaBands;
    //! the pieces of the mixed bands drawn in pieces (SDL renderer)
    std::vector<AlphaPiece_t> alphaPieces;
    //! textureAux holds the rows of the opaque bands and of the bands drawn
    //! in pieces, one band under the other, in the target's format (SDL
    //! renderer: banded pictures)
    bool opaqueRowsAux = false;

    StdPictureData() = default;
    StdPictureData(StdPictureData&&) = default;
    StdPictureData& operator=(StdPictureData&&) = default;

    bool hasTexture() const { return texture != nullptr || textureId != 0; }
};

struct StdPicture : StdPicture_Sub
{
    StdPictureData d;

    StdPicture() = default;
    StdPicture(const StdPicture&) = delete;
    StdPicture& operator=(const StdPicture&) = delete;
    ~StdPicture();

    //! Frees the texture through the renderer, then empties the load part.
    void reset();
    bool hasTexture() const { return d.hasTexture(); }
};

//! One transparent pixel: the image of pictures that only carry a shader.
extern const unsigned char blank_gif[43];
