// @vitest-environment node
import "../tests/fuseauParis";
import { beforeAll, describe, expect, test } from "vitest";
import { relireFacturX, trailerDe } from "../tests/controleFacturX";
import { xmlCii } from "../ventes/cii";
import { chargerPdf } from "./bibliotheque";
import { pdfFacturX, policesFacture } from "./exportFacture";
import { FIRME, facture } from "./facturX.exemples";
import { ajouterFacturX, dateXmp, PDF_INATTENDU } from "./facturX";
import { profilIcc } from "./profilIcc";

beforeAll(async () => {
  await chargerPdf();
});

const texte = (octets: Uint8Array) => Buffer.from(octets).toString("latin1");

describe("fichier Factur-X d'une facture", () => {
  test.each([
    ["d'une page", 3, 1],
    ["de vingt pages", 470, 20],
  ])(
    "facture %s : PDF/A-3b lisible, polices embarquées, XML joint à l'identique",
    async (_cas, lignes, pages) => {
      const document = facture(lignes);
      const { pdfFacture } = await import("./facture");
      const dessin = pdfFacture(FIRME, { ...document, type: "facture" });
      const entree = new Uint8Array(dessin.output("arraybuffer"));
      const avant = trailerDe(entree);
      const octets = await pdfFacturX(FIRME, document, null, async () => dessin);
      const relu = relireFacturX(octets);

      expect(relu.qpdf).toContain("No syntax or stream encoding errors found");
      expect(relu.qpdfSain).toBe(true);
      expect(relu.pages).toBe(pages);
      expect(relu.polices.length).toBeGreaterThan(0);
      expect(relu.polices.filter((p) => !p.embarquee)).toEqual([]);
      expect(relu.pieces).toEqual(["factur-x.xml"]);
      expect(relu.xml.equals(Buffer.from(xmlCii(FIRME, document, null), "utf8"))).toBe(true);

      // one update appended to the invoice PDF, its trailer chained to the input's
      expect(Buffer.from(octets.subarray(0, entree.length)).equals(Buffer.from(entree))).toBe(true);
      expect(relu.trailer).toEqual({
        size: avant.size + 5,
        prev: avant.startxref,
        id: avant.id,
        root: expect.any(Number),
        info: expect.any(Number),
      });

      for (const champ of [
        "<pdfaid:part>3</pdfaid:part>",
        "<pdfaid:conformance>B</pdfaid:conformance>",
        '<rdf:li xml:lang="x-default">Facture F2026-014 - Atelier -Lune-</rdf:li>',
        "<xmp:CreatorTool>Vestrio</xmp:CreatorTool>",
        "<pdf:Producer>jsPDF 4.2.1</pdf:Producer>",
        "<fx:DocumentType>INVOICE</fx:DocumentType>",
        "<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>",
        "<fx:Version>1.0</fx:Version>",
        "<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>",
        "<pdfaSchema:prefix>fx</pdfaSchema:prefix>",
        "<pdfaProperty:name>ConformanceLevel</pdfaProperty:name>",
      ])
        expect(relu.xmp).toContain(champ);
      const creation = /\/CreationDate \((D:[^)]*)\)/.exec(texte(entree))![1];
      expect(texte(octets)).toContain(`/Title <FEFF0046`);
      expect(relu.xmp).toContain(`<xmp:CreateDate>${dateXmp(creation)}</xmp:CreateDate>`);
    },
    60_000,
  );

  test("une facture incomplète est refusée avant tout dessin", async () => {
    await expect(pdfFacturX(FIRME, facture(1, { client_siren: "" }), null)).rejects.toThrow(
      "Pour la facture électronique, il manque le SIREN du client (un particulier n'en a pas : sa " +
        "facture ne passe pas par la facture électronique).",
    );
  });

  test("le constructeur donné dessine le PDF", async () => {
    const { pdfFacture } = await import("./facture");
    const document = facture(1, { type: "avoir", echeance: null, total_ttc: -facture(1).total_ttc! });
    let appele = false;
    const octets = await pdfFacturX(FIRME, document, { numero: "F2026-001", date_emission: "2026-03-01" }, async () => {
      appele = true;
      return pdfFacture(FIRME, { ...document, type: "facture" });
    });
    expect(appele).toBe(true);
    expect(relireFacturX(octets).xml.toString("utf8")).toContain("<ram:TypeCode>381</ram:TypeCode>");
  });

  test("les polices des documents sont celles que le fichier embarque", async () => {
    const polices = await policesFacture();
    expect(Buffer.from(polices!.normal, "base64").subarray(0, 4)).toEqual(Buffer.from([0, 1, 0, 0]));
    expect(Buffer.from(polices!.gras, "base64").subarray(0, 4)).toEqual(Buffer.from([0, 1, 0, 0]));
    expect(polices!.normal).not.toBe(polices!.gras);
  });
});

/** A small uncompressed PDF with its cross-reference table, as the PDF library writes them. */
function pdfSimple({
  catalogue = [] as string[],
  info = "/Producer (Essai \\(v2\\))\n/CreationDate (D:20260314101500+01'00')",
  id = true,
} = {}): Uint8Array {
  const contenu = "BT /F1 12 Tf 72 720 Td (Bonjour) Tj ET\nBT /F3 9 Tf (fin) Tj ET";
  const objets = [
    "<<\n/Type /Pages\n/Kids [3 0 R ]\n/Count 1\n>>",
    "<<\n/ProcSet [/PDF /Text]\n/Font <<\n/F1 5 0 R\n/F2 6 0 R\n/F3 7 0 R\n>>\n>>",
    "<</Type /Page\n/Parent 1 0 R\n/Resources 2 0 R\n/MediaBox [0 0 595 842]\n/Contents 4 0 R\n>>",
    `<<\n/Length ${contenu.length}\n>>\nstream\n${contenu}\nendstream`,
    "<<\n/Type /Font\n/BaseFont /Helvetica\n/Subtype /Type1\n>>",
    "<<\n/Type /Font\n/BaseFont /Courier\n/Subtype /Type1\n>>",
    "<<\n/Type /Font\n/BaseFont /Times-Roman\n/Subtype /Type1\n>>",
    `<<\n${info}\n>>`,
    ["<<", "/Type /Catalog", "/Pages 1 0 R", ...catalogue, ">>"].join("\n"),
  ];
  let texte = "%PDF-1.3\n%\xba\xdf\xac\xe0\n";
  const positions: number[] = [];
  objets.forEach((corps, i) => {
    positions.push(texte.length);
    texte += `${i + 1} 0 obj\n${corps}\nendobj\n`;
  });
  const xref = texte.length;
  texte +=
    `xref\n0 ${objets.length + 1}\n0000000000 65535 f ` + `\n${positions.map((p) => `${String(p).padStart(10, "0")} 00000 n \n`).join("")}`;
  texte +=
    `trailer\n<<\n/Size ${objets.length + 1}\n/Root 9 0 R\n/Info 8 0 ` +
    `R\n${id ? "/ID [ <0123456789ABCDEF0123456789ABCDEF> <0123456789ABCDEF0123456789ABCDEF> ]\n" : ""}>>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(texte, "latin1");
}

/** The body of the last definition of object `n`. */
function dernierObjet(octets: Uint8Array, n: number): string {
  const t = texte(octets);
  const debut = t.lastIndexOf(`\n${n} 0 obj`);
  return t.slice(debut, t.indexOf("endobj", debut));
}

describe("mise à jour incrémentale", () => {
  const XML = '<?xml version="1.0" encoding="UTF-8"?>\n<a>é</a>\n';

  test("les octets d'entrée restent le début du fichier ; /Size +5, /Prev, /ID ; qpdf l'accepte", () => {
    const entree = pdfSimple();
    const sortie = ajouterFacturX(entree, XML, "Facture F1 - Lune");
    expect(Buffer.from(sortie.subarray(0, entree.length)).equals(Buffer.from(entree))).toBe(true);
    const relu = relireFacturX(sortie);
    expect(relu.qpdfSain).toBe(true);
    expect(relu.trailer).toEqual({ size: 15, prev: trailerDe(entree).startxref, root: 9, info: 8, id: trailerDe(entree).id });
    expect(relu.xml.toString("utf8")).toBe(XML);
    const ajout = texte(sortie.subarray(entree.length));
    expect(ajout).toMatch(
      /^\n10 0 obj\n<< \/Type \/EmbeddedFile \/Subtype \/text#2Fxml \/Params << \/ModDate \(D:20260314101500\+01'00'\) \/Size 49 >> \/Length 49 >>\nstream\n/,
    );
    expect(ajout).toContain(
      "11 0 obj\n<< /Type /Filespec /F (factur-x.xml) /UF (factur-x.xml) /Desc (Factur-X) " +
        "/AFRelationship /Data /EF << /F 10 0 R /UF 10 0 R >> >>\nendobj\n",
    );
    expect(ajout).toContain("12 0 obj\n<< /Type /Metadata /Subtype /XML /Length ");
    expect(ajout).toContain("13 0 obj\n<< /N 3 /Length 480 >>\nstream\n");
    expect(ajout).toContain(
      "14 0 obj\n<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB " +
        "IEC61966-2.1) /Info (sRGB IEC61966-2.1) /DestOutputProfile 13 0 R >>\nendobj\n",
    );
    expect(ajout).toMatch(/xref\n0 1\n0000000000 65535 f \n2 1\n\d{10} 00000 n \n8 1\n\d{10} 00000 n \n9 1\n\d{10} 00000 n \n10 1\n/);
    expect(
      ajout.endsWith(
        "\n/Prev " + trailerDe(entree).startxref + "\n>>\nstartxref\n" + /startxref\n(\d+)\n%%EOF\n$/.exec(ajout)![1] + "\n%%EOF\n",
      ),
    ).toBe(true);
  });

  test("le dictionnaire d'information et les dates XMP reprennent la date de création du PDF", () => {
    const sortie = ajouterFacturX(pdfSimple(), XML, "Avoir A1 - Zoé");
    expect(dernierObjet(sortie, 8)).toBe(
      "\n8 0 obj\n<<\n/Producer (Essai \\(v2\\))\n/Creator (Vestrio)\n/Title " +
        "<FEFF00410076006F006900720020004100310020002D0020005A006F00E9>\n/CreationDate " +
        "(D:20260314101500+01'00')\n/ModDate (D:20260314101500+01'00')\n>>\n",
    );
    const xmp = relireFacturX(sortie).xmp;
    expect(xmp).toContain(
      "<xmp:CreateDate>2026-03-14T10:15:00+01:00</xmp:CreateDate><xmp:ModifyDate>2026-03-14T10:15:00+01:00</xmp:ModifyDate>",
    );
    expect(xmp).toContain("<pdf:Producer>Essai (v2)</pdf:Producer>");
    expect(xmp.startsWith('<?xpacket begin="\uFEFF" id="W5M0MpCehiHzreSzNTczkc9d"?>')).toBe(true);
  });

  test.each([
    ["D:20260314101500+01'00'", "2026-03-14T10:15:00+01:00"],
    ["D:20260314101500-05'30'", "2026-03-14T10:15:00-05:30"],
    ["D:20260314101500Z", "2026-03-14T10:15:00Z"],
    ["D:20260314101500", "2026-03-14T10:15:00Z"],
    ["D:20260314101500+02", "2026-03-14T10:15:00+02:00"],
    ["14 mars", null],
  ])("date %s → %s", (pdf, xmp) => expect(dateXmp(pdf)).toBe(xmp));

  test("sans date de création : l'heure UTC du moment, ni /CreationDate ni /ModDate", () => {
    const avant = new Date(Math.floor(Date.now() / 1000) * 1000);
    const sortie = ajouterFacturX(pdfSimple({ info: "/Producer (Essai)" }), XML, "F");
    const date = /<xmp:CreateDate>([^<]*)</.exec(relireFacturX(sortie).xmp)![1];
    expect(date).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
    expect(new Date(date).getTime()).toBeGreaterThanOrEqual(avant.getTime());
    expect(dernierObjet(sortie, 8)).not.toMatch(/CreationDate|ModDate/);
  });

  test("le catalogue ne nomme que les nouvelles métadonnées, l'intention de sortie et le fichier joint", () => {
    const sortie = ajouterFacturX(
      pdfSimple({
        catalogue: ["/Metadata 3 0 R", "/OutputIntents [4 0 R]", "/AF [5 0 R]", "/Names << /Dests 6 0 R >>", "/PageLayout /OneColumn"],
      }),
      XML,
      "F",
    );
    expect(dernierObjet(sortie, 9)).toBe(
      "\n9 0 obj\n<<\n/Type /Catalog\n/Pages 1 0 R\n/PageLayout /OneColumn\n/Metadata 12 0 " +
        "R\n/OutputIntents [14 0 R]\n/AF [11 0 R]\n/Names << /EmbeddedFiles << /Names " +
        "[(factur-x.xml) 11 0 R] >> >>\n>>\n",
    );
    expect(relireFacturX(sortie).qpdfSain).toBe(true);
  });

  test("les polices qu'aucun texte ne choisit sont retirées du dictionnaire de ressources", () => {
    const sortie = ajouterFacturX(pdfSimple(), XML, "F");
    expect(dernierObjet(sortie, 2)).toBe("\n2 0 obj\n<<\n/ProcSet [/PDF /Text]\n/Font <<\n/F1 5 0 R\n/F3 7 0 R\n>>\n>>\n");
    expect(relireFacturX(sortie).polices.map((p) => p.nom)).toEqual(["Helvetica", "Times-Roman"]);
  });

  test.each([
    ["sans /ID", pdfSimple({ id: false }), PDF_INATTENDU],
    ["sans fin de fichier", pdfSimple().subarray(0, 200), PDF_INATTENDU],
    [
      "objet d'information absent",
      Buffer.from(texte(pdfSimple()).replace("\n8 0 obj", "\n80 0 obj"), "latin1"),
      "PDF inattendu (objet 8).",
    ],
  ])("PDF refusé : %s", (_cas, entree, message) => {
    expect(() => ajouterFacturX(entree, XML, "F")).toThrow(message);
  });
});

describe("profil ICC", () => {
  const p = Buffer.from(profilIcc());
  const etiquettes = Array.from({ length: p.readUInt32BE(128) }, (_, i) => ({
    nom: p.toString("latin1", 132 + i * 12, 136 + i * 12),
    debut: p.readUInt32BE(136 + i * 12),
    taille: p.readUInt32BE(140 + i * 12),
  }));
  const bloc = (nom: string) => etiquettes.find((e) => e.nom === nom)!;
  const xyz = (nom: string) => [0, 1, 2].map((k) => p.readInt32BE(bloc(nom).debut + 8 + k * 4));

  test("en-tête : 480 octets, version 2.1, écran RVB vers XYZ, daté du 1er janvier 2026", () => {
    expect(p.length).toBe(480);
    expect(p.readUInt32BE(0)).toBe(480);
    expect(p.toString("latin1", 4, 8)).toBe("none");
    expect([...p.subarray(8, 12)]).toEqual([2, 0x10, 0, 0]);
    expect(p.toString("latin1", 12, 24)).toBe("mntrRGB XYZ ");
    expect([0, 1, 2, 3, 4, 5].map((k) => p.readUInt16BE(24 + k * 2))).toEqual([2026, 1, 1, 0, 0, 0]);
    expect(p.toString("latin1", 36, 40)).toBe("acsp");
    expect([0, 1, 2].map((k) => p.readInt32BE(68 + k * 4))).toEqual([63190, 65536, 54061]);
    expect(p.subarray(40, 68).every((o) => o === 0) && p.subarray(80, 128).every((o) => o === 0)).toBe(true);
  });

  test("neuf étiquettes, blocs alignés sur 4 dans l'ordre d'usage, courbes partagées", () => {
    expect(etiquettes.map((e) => e.nom)).toEqual(["desc", "cprt", "wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"]);
    expect(etiquettes.map((e) => e.debut)).toEqual([240, 348, 384, 404, 424, 444, 464, 464, 464]);
    for (const e of etiquettes) {
      expect(e.debut % 4).toBe(0);
      expect(p.toString("latin1", e.debut, e.debut + 4)).toBe(
        { desc: "desc", cprt: "text", wtpt: "XYZ ", rXYZ: "XYZ ", gXYZ: "XYZ ", bXYZ: "XYZ " }[e.nom] ?? "curv",
      );
    }
    expect(p.readUInt32BE(bloc("desc").debut + 8)).toBe(18);
    expect(p.toString("latin1", bloc("desc").debut + 12, bloc("desc").debut + 30)).toBe("sRGB IEC61966-2.1\0");
    expect(p.toString("latin1", bloc("cprt").debut + 8, bloc("cprt").debut + bloc("cprt").taille)).toMatch(/^[ -~]{24}\0$/);
    expect(xyz("wtpt")).toEqual([63190, 65536, 54061]);
    expect(xyz("rXYZ")).toEqual([28580, 14582, 911]);
    expect(xyz("gXYZ")).toEqual([25238, 46983, 6364]);
    expect(xyz("bXYZ")).toEqual([9378, 3971, 46799]);
    expect(p.readUInt32BE(464 + 8)).toBe(1);
    expect(p.readUInt16BE(464 + 12)).toBe(563);
  });
});
