// The XMP metadata of a Factur-X file: PDF/A-3b identification, title, producer, dates, the Factur-X
// fields and the extension schema that declares them.
import { echapperXml } from "../ventes/textesXml";

export const ESPACE_FACTURX = "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#";

export interface ChampsXmp {
  titre: string;
  producteur: string;
  /** The creation and modification instant, e.g. 2026-03-14T10:15:00+01:00. */
  date: string;
}

const PROPRIETES: [string, string][] = [
  ["DocumentFileName", "The name of the embedded XML document"],
  ["DocumentType", "The type of the hybrid document in capital letters, e.g. INVOICE or ORDER"],
  ["Version", "The actual version of the standard applying to the embedded XML document"],
  ["ConformanceLevel", "The conformance level of the embedded XML document"],
];

const description = (espaces: string, contenu: string) => `<rdf:Description rdf:about="" ${espaces}>${contenu}</rdf:Description>`;

export function xmpFacturX({ titre, producteur, date }: ChampsXmp): string {
  const proprietes = PROPRIETES.map(
    ([nom, texte]) =>
      `<rdf:li ` +
      `rdf:parseType="Resource"><pdfaProperty:name>${nom}</pdfaProperty:name><pdfaProperty:valueType>Text</pdfaProperty:valueType>` +
      `<pdfaProperty:category>external</pdfaProperty:category><pdfaProperty:description>` +
      `${echapperXml(texte)}</pdfaProperty:description></rdf:li>`,
  ).join("");
  return [
    '<?xpacket begin="\uFEFF" id="W5M0MpCehiHzreSzNTczkc9d"?>',
    '<x:xmpmeta xmlns:x="adobe:ns:meta/">',
    '<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">',
    description('xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/"', "<pdfaid:part>3</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"),
    description(
      'xmlns:dc="http://purl.org/dc/elements/1.1/"',
      `<dc:title><rdf:Alt><rdf:li xml:lang="x-default">${echapperXml(titre)}</rdf:li></rdf:Alt></dc:title>`,
    ),
    description('xmlns:pdf="http://ns.adobe.com/pdf/1.3/"', `<pdf:Producer>${echapperXml(producteur)}</pdf:Producer>`),
    description(
      'xmlns:xmp="http://ns.adobe.com/xap/1.0/"',
      `<xmp:CreatorTool>Vestrio</xmp:CreatorTool><xmp:CreateDate>${echapperXml(date)}</xmp:CreateDate>` +
        `<xmp:ModifyDate>${echapperXml(date)}</xmp:ModifyDate>`,
    ),
    description(
      `xmlns:fx="${ESPACE_FACTURX}"`,
      "<fx:DocumentType>INVOICE</fx:DocumentType><fx:DocumentFileName>" +
        "factur-x.xml</fx:DocumentFileName><fx:Version>1.0</fx:Version><fx:ConformanceLevel>EN " +
        "" +
        "16931</fx:ConformanceLevel>",
    ),
    description(
      'xmlns:pdfaExtension="http://www.aiim.org/pdfa/ns/extension/" ' +
        'xmlns:pdfaSchema="http://www.aiim.org/pdfa/ns/schema#" ' +
        'xmlns:pdfaProperty="http://www.aiim.org/pdfa/ns/property#"',
      `<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType="Resource"><pdfaSchema:schema>Factur-X PDFA Extension ` +
        `Schema</pdfaSchema:schema>` +
        `<pdfaSchema:namespaceURI>${ESPACE_FACTURX}</pdfaSchema:namespaceURI><pdfaSchema:prefix>fx</pdfaSchema:prefix>` +
        `<pdfaSchema:property><rdf:Seq>${proprietes}</rdf:Seq></pdfaSchema:property></rdf:li></rdf:Bag></pdfaExtension:schemas>`,
    ),
    "</rdf:RDF>",
    "</x:xmpmeta>",
    '<?xpacket end="w"?>',
  ].join("\n");
}
