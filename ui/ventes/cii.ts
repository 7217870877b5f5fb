// The invoice as a Cross Industry Invoice (CII, version 100) in the EN 16931 data model: the XML
// that the Factur-X file embeds and that "Télécharger le XML seul (CII)" saves.
import { lireNombre } from "../kit/nombres";
import {
  CATEGORIES_OPERATION,
  estAvoir,
  soumiseTva,
  totauxFacturX,
  type DocumentFacturX,
  type DocumentPrecedent,
  type EntrepriseFacturX,
} from "./factureElectronique";
import { totalLigne } from "./totaux";
import { chiffresSeuls, dateXml, decouperAdresse, echapperXml, montantXml, nombreXml, numeroTva, prixXml, sirenDe } from "./textesXml";

const ESPACES_DE_NOMS = [
  ["rsm", "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"],
  ["qdt", "urn:un:unece:uncefact:data:standard:QualifiedDataType:100"],
  ["ram", "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"],
  ["udt", "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100"],
];

export const NOTE_FRANCHISE = "TVA non applicable, art. 293 B du Code général des impôts.";
export const NOTE_DEBITS = "Option pour le paiement de la taxe d'après les débits.";
export const EXONERATION_FRANCHISE = "TVA non applicable, art. 293 B du CGI";
export const EXONERATION_TAUX_ZERO = "Exonération de TVA";
export const TERMES_AVOIR = "Avoir remboursé ou déduit d'un prochain règlement.";
export const TERMES_SANS_ECHEANCE = "Paiement à réception de la facture.";
const NOTES_RETARD: [string, string][] = [
  ["En cas de retard de paiement : pénalités au taux de 3 fois le taux d'intérêt légal (art. L441-10 du Code de commerce).", "PMD"],
  ["Indemnité forfaitaire pour frais de recouvrement en cas de retard de paiement : 40 €.", "PMT"],
  ["Pas d'escompte pour paiement anticipé.", "AAB"],
];

/** An element with its children or text (already written); absent children write nothing. */
const el = (nom: string, ...contenu: (string | false | null | undefined)[]) => `<${nom}>${contenu.filter(Boolean).join("")}</${nom}>`;
const attr = (nom: string, attributs: Record<string, string>, texte: string) =>
  `<${nom}${Object.entries(attributs)
    .map(([k, v]) => ` ${k}="${echapperXml(v)}"`)
    .join("")}>${texte}</${nom}>`;
const date = (jour: unknown, prefixe = "udt") => attr(`${prefixe}:DateTimeString`, { format: "102" }, dateXml(jour));
const rempli = (x: unknown) => String(x ?? "").trim() !== "";
const sansEspaces = (x: unknown) => String(x ?? "").replace(/\s/g, "");

function adressePostale(adresse: unknown): string {
  const { lignes, cp, ville } = decouperAdresse(adresse);
  const noms = ["ram:LineOne", "ram:LineTwo", "ram:LineThree"];
  return el(
    "ram:PostalTradeAddress",
    cp && el("ram:PostcodeCode", echapperXml(cp)),
    ...lignes.map((l, i) => el(noms[i], echapperXml(l))),
    ville && el("ram:CityName", echapperXml(ville)),
    el("ram:CountryID", "FR"),
  );
}

interface Partie {
  nom: string;
  siren: string;
  adresse: unknown;
  email: unknown;
  tva: unknown;
  /** The tax registration written when there is no VAT number (a firm under the VAT franchise). */
  fiscal?: string;
}

function partie(balise: string, p: Partie): string {
  return el(
    balise,
    el("ram:Name", echapperXml(p.nom)),
    el("ram:SpecifiedLegalOrganization", attr("ram:ID", { schemeID: "0002" }, echapperXml(p.siren))),
    adressePostale(p.adresse),
    rempli(p.email) && el("ram:URIUniversalCommunication", attr("ram:URIID", { schemeID: "EM" }, echapperXml(String(p.email).trim()))),
    rempli(p.tva) &&
      el("ram:SpecifiedTaxRegistration", attr("ram:ID", { schemeID: "VA" }, echapperXml(numeroTva(p.tva) ?? sansEspaces(p.tva)))),
    !rempli(p.tva) && p.fiscal && el("ram:SpecifiedTaxRegistration", attr("ram:ID", { schemeID: "FC" }, echapperXml(p.fiscal))),
  );
}

export function codeTypeFacture(document: DocumentFacturX): string {
  if (estAvoir(document)) return "381";
  return document.nature === "acompte" ? "386" : "380";
}

/** The billing framework: the operation's letter, then 4 for a final invoice after deposits, else 1. */
export function cadreFacturation(document: DocumentFacturX): string {
  const lettre = CATEGORIES_OPERATION.find((c) => c.id === document.categorie_operation)?.lettre ?? "S";
  return `${lettre}${document.nature === "solde" ? 4 : 1}`;
}

function notes(entreprise: EntrepriseFacturX, document: DocumentFacturX): [string, string?][] {
  const liste: [string, string?][] = [];
  if (rempli(document.objet)) liste.push([String(document.objet)]);
  if (!soumiseTva(entreprise)) liste.push([NOTE_FRANCHISE]);
  if (entreprise.tva_debits) liste.push([NOTE_DEBITS]);
  if (!estAvoir(document)) liste.push(...NOTES_RETARD);
  if (rempli(document.note)) liste.push([String(document.note)]);
  if (rempli(entreprise.mentions)) liste.push([String(entreprise.mentions)]);
  return liste;
}

/** A line as the rules want it: a deduction (negative amount) is a negative quantity at a positive price. */
function quantiteEtPrix(ligne: { quantite?: unknown; prix_ht?: unknown }): [number, number] {
  const quantite = lireNombre(ligne.quantite);
  const prix = lireNombre(ligne.prix_ht);
  return prix < 0 ? [quantite === 0 ? 0 : -quantite, -prix] : [quantite, prix];
}

export function xmlCii(entreprise: EntrepriseFacturX, document: DocumentFacturX, precedent: DocumentPrecedent | null): string {
  const totaux = totauxFacturX(entreprise, document);
  const franchise = !soumiseTva(entreprise);
  const avoir = estAvoir(document);
  const categorie = (taux: number) => (franchise || taux === 0 ? "E" : "S");
  const exoneration = (taux: number): [string, string?] | null =>
    franchise ? [EXONERATION_FRANCHISE, "VATEX-FR-FRANCHISE"] : taux === 0 ? [EXONERATION_TAUX_ZERO] : null;
  const debits = Boolean(entreprise.tva_debits) && !franchise;
  const paye = !avoir && document.statut === "payee" ? totaux.ttc : 0;
  const du = totaux.ttc - paye;
  const echeance = !avoir && rempli(document.echeance);

  const lignes = totaux.lignes.map((ligne, i) => {
    const numero = i + 1;
    const taux = franchise ? 0 : lireNombre(ligne.tva);
    const [quantite, prix] = quantiteEtPrix(ligne);
    const designation = Array.from(String(ligne.designation ?? ""))
      .slice(0, 500)
      .join("");
    return el(
      "ram:IncludedSupplyChainTradeLineItem",
      el("ram:AssociatedDocumentLineDocument", el("ram:LineID", String(numero))),
      el("ram:SpecifiedTradeProduct", el("ram:Name", rempli(designation) ? echapperXml(designation) : `Ligne ${numero}`)),
      el("ram:SpecifiedLineTradeAgreement", el("ram:NetPriceProductTradePrice", el("ram:ChargeAmount", prixXml(prix)))),
      el("ram:SpecifiedLineTradeDelivery", attr("ram:BilledQuantity", { unitCode: "C62" }, nombreXml(quantite))),
      el(
        "ram:SpecifiedLineTradeSettlement",
        el(
          "ram:ApplicableTradeTax",
          el("ram:TypeCode", "VAT"),
          el("ram:CategoryCode", categorie(taux)),
          el("ram:RateApplicablePercent", nombreXml(taux)),
        ),
        el("ram:SpecifiedTradeSettlementLineMonetarySummation", el("ram:LineTotalAmount", montantXml(totalLigne(ligne)))),
      ),
    );
  });

  const taxes = totaux.liste.map((g) => {
    const exo = exoneration(g.taux);
    return el(
      "ram:ApplicableTradeTax",
      el("ram:CalculatedAmount", montantXml(g.tva)),
      el("ram:TypeCode", "VAT"),
      exo && el("ram:ExemptionReason", echapperXml(exo[0])),
      el("ram:BasisAmount", montantXml(g.base)),
      el("ram:CategoryCode", categorie(g.taux)),
      exo?.[1] && el("ram:ExemptionReasonCode", exo[1]),
      debits && el("ram:DueDateTypeCode", "5"),
      el("ram:RateApplicablePercent", nombreXml(g.taux)),
    );
  });

  const remises = totaux.liste
    .filter((g) => g.remise !== 0)
    .map((g) =>
      el(
        "ram:SpecifiedTradeAllowanceCharge",
        el("ram:ChargeIndicator", el("udt:Indicator", "false")),
        el("ram:ActualAmount", montantXml(g.remise)),
        el("ram:Reason", "Remise"),
        el(
          "ram:CategoryTradeTax",
          el("ram:TypeCode", "VAT"),
          el("ram:CategoryCode", categorie(g.taux)),
          el("ram:RateApplicablePercent", nombreXml(g.taux)),
        ),
      ),
    );

  // An amount left to pay needs its terms: the due date, or in words when there is none.
  const termes = echeance
    ? el("ram:SpecifiedTradePaymentTerms", el("ram:DueDateDateTime", date(document.echeance)))
    : Math.round(du * 100) > 0 &&
      el("ram:SpecifiedTradePaymentTerms", el("ram:Description", echapperXml(avoir ? TERMES_AVOIR : TERMES_SANS_ECHEANCE)));

  const nomAcheteur = rempli(document.client_nom) ? String(document.client_nom) : "Client";
  const contenu = [
    el(
      "rsm:ExchangedDocumentContext",
      el("ram:BusinessProcessSpecifiedDocumentContextParameter", el("ram:ID", cadreFacturation(document))),
      el("ram:GuidelineSpecifiedDocumentContextParameter", el("ram:ID", "urn:cen.eu:en16931:2017")),
    ),
    el(
      "rsm:ExchangedDocument",
      el("ram:ID", echapperXml(document.numero)),
      el("ram:TypeCode", codeTypeFacture(document)),
      el("ram:IssueDateTime", date(document.date_emission)),
      ...notes(entreprise, document).map(([texte, code]) =>
        el("ram:IncludedNote", el("ram:Content", echapperXml(texte)), code && el("ram:SubjectCode", code)),
      ),
    ),
    el(
      "rsm:SupplyChainTradeTransaction",
      ...lignes,
      el(
        "ram:ApplicableHeaderTradeAgreement",
        partie("ram:SellerTradeParty", {
          nom: String(entreprise.raison_sociale || entreprise.nom || ""),
          siren: sirenDe(entreprise.siret),
          adresse: entreprise.adresse,
          email: entreprise.email,
          tva: entreprise.tva_numero,
          fiscal: sirenDe(entreprise.siret),
        }),
        partie("ram:BuyerTradeParty", {
          nom: nomAcheteur,
          siren: chiffresSeuls(document.client_siren),
          adresse: document.client_adresse,
          email: document.client_email,
          tva: document.client_tva,
        }),
      ),
      el(
        "ram:ApplicableHeaderTradeDelivery",
        rempli(document.livraison_adresse) &&
          el("ram:ShipToTradeParty", el("ram:Name", echapperXml(nomAcheteur)), adressePostale(document.livraison_adresse)),
        rempli(document.livraison_date) &&
          el("ram:ActualDeliverySupplyChainEvent", el("ram:OccurrenceDateTime", date(document.livraison_date))),
      ),
      el(
        "ram:ApplicableHeaderTradeSettlement",
        el("ram:InvoiceCurrencyCode", "EUR"),
        !avoir &&
          rempli(entreprise.iban) &&
          el(
            "ram:SpecifiedTradeSettlementPaymentMeans",
            el("ram:TypeCode", "58"),
            el("ram:PayeePartyCreditorFinancialAccount", el("ram:IBANID", echapperXml(sansEspaces(entreprise.iban)))),
          ),
        ...taxes,
        ...remises,
        termes,
        el(
          "ram:SpecifiedTradeSettlementHeaderMonetarySummation",
          el("ram:LineTotalAmount", montantXml(totaux.somme)),
          el("ram:ChargeTotalAmount", "0.00"),
          el("ram:AllowanceTotalAmount", montantXml(totaux.remise)),
          el("ram:TaxBasisTotalAmount", montantXml(totaux.ht)),
          attr("ram:TaxTotalAmount", { currencyID: "EUR" }, montantXml(totaux.tva)),
          el("ram:GrandTotalAmount", montantXml(totaux.ttc)),
          el("ram:TotalPrepaidAmount", montantXml(paye)),
          el("ram:DuePayableAmount", montantXml(du)),
        ),
        precedent &&
          el(
            "ram:InvoiceReferencedDocument",
            el("ram:IssuerAssignedID", echapperXml(precedent.numero)),
            el("ram:FormattedIssueDateTime", date(precedent.date_emission, "qdt")),
          ),
      ),
    ),
  ].join("");
  const espaces = ESPACES_DE_NOMS.map(([p, uri]) => ` xmlns:${p}="${uri}"`).join("");
  return `<?xml version="1.0" encoding="UTF-8"?>\n<rsm:CrossIndustryInvoice${espaces}>${contenu}</rsm:CrossIndustryInvoice>\n`;
}
