// The two structured syntaxes of European e-invoicing read into invoice data: UN/CEFACT CII (Factur-X,
// ZUGFeRD) and OASIS UBL (Invoice and CreditNote: Peppol, XRechnung). Namespaces are ignored, only
// local names count. A document type declaration is refused before parsing: no entity is ever
// expanded nor anything loaded.
import { arrondiCents } from "../../kit/format";
import { sansBlancs } from "../../kit/texte";
import { profilFacture } from "./controles";
import { donneesVides, type DonneesFacture, type TypeDocumentRecu } from "./donnees";
import type { LigneLue } from "../../donnees/lignes";

const DECLARATION_REFUSEE = /<!(DOCTYPE|ENTITY)/i;

function enfants(el: Element | null, nom: string): Element[] {
  if (!el) return [];
  return [...el.children].filter((e) => e.localName === nom);
}

function suivre(el: Element | null, chemin: string): Element | null {
  let courant = el;
  for (const pas of chemin.split("/")) {
    if (!courant) return null;
    courant = enfants(courant, pas)[0] ?? null;
  }
  return courant;
}

function texteDe(el: Element | null, chemin?: string): string {
  const cible = chemin === undefined ? el : suivre(el, chemin);
  return cible?.textContent?.trim() ?? "";
}

function nombreDe(texte: string): number {
  if (texte === "") return 0;
  const n = Number(texte.replace(",", "."));
  return Number.isFinite(n) ? n : 0;
}

/** The day its first eight digits write (YYYYMMDD), or null when they are not a real calendar day. */
function dateDe(texte: string): string | null {
  const chiffres = texte.replace(/\D/g, "");
  if (chiffres.length < 8) return null;
  const [an, mois, jour] = [chiffres.slice(0, 4), chiffres.slice(4, 6), chiffres.slice(6, 8)].map(Number);
  const date = new Date(Date.UTC(an, mois - 1, jour));
  const reelle = an >= 1 && date.getUTCFullYear() === an && date.getUTCMonth() === mois - 1 && date.getUTCDate() === jour;
  return reelle ? `${chiffres.slice(0, 4)}-${chiffres.slice(4, 6)}-${chiffres.slice(6, 8)}` : null;
}

function typeDocument(code: string): TypeDocumentRecu {
  if (["381", "261", "262", "396", "532"].includes(code)) return "avoir";
  return code === "386" ? "acompte" : "facture";
}

/** SIREN and SIRET among the seller's identifiers, each the first one found. */
function identifiants(donnees: DonneesFacture, elements: Element[]): void {
  for (const el of elements) {
    const valeur = sansBlancs(el.textContent ?? "");
    const schema = el.getAttribute("schemeID") ?? "";
    if (schema === "0002" || (schema === "" && /^\d{9}$/.test(valeur))) {
      if (donnees.fournisseur_siren === "") donnees.fournisseur_siren = valeur;
    } else if (/^\d{14}$/.test(valeur)) {
      if (donnees.fournisseur_siret === "") donnees.fournisseur_siret = valeur;
    }
  }
  if (donnees.fournisseur_siret !== "" && donnees.fournisseur_siren === "") {
    donnees.fournisseur_siren = donnees.fournisseur_siret.slice(0, 9);
  }
}

/** The tax amount in the document's currency, else the first one. */
function montantTva(elements: Element[], devise: string, lire: (texte: string) => number): number {
  const dansLaDevise = elements.find((e) => (e.getAttribute("currencyID") ?? devise) === devise) ?? elements[0];
  return dansLaDevise ? lire(texteDe(dansLaDevise)) : 0;
}

export function lireCii(racine: Element): DonneesFacture {
  const d: DonneesFacture = { ...donneesVides("cii"), lu_auto: true };
  d.profil = profilFacture(texteDe(racine, "ExchangedDocumentContext/GuidelineSpecifiedDocumentContextParameter/ID"));
  const document = suivre(racine, "ExchangedDocument");
  d.numero = texteDe(document, "ID");
  d.type_document = typeDocument(texteDe(document, "TypeCode"));
  d.date_facture = dateDe(texteDe(document, "IssueDateTime/DateTimeString"));

  const transaction = suivre(racine, "SupplyChainTradeTransaction");
  const vendeur = suivre(transaction, "ApplicableHeaderTradeAgreement/SellerTradeParty");
  const organisation = suivre(vendeur, "SpecifiedLegalOrganization");
  d.fournisseur_nom = texteDe(vendeur, "Name") || texteDe(organisation, "TradingBusinessName");
  identifiants(d, [...enfants(organisation, "ID"), ...enfants(vendeur, "ID"), ...enfants(vendeur, "GlobalID")]);
  const tva = enfants(vendeur, "SpecifiedTaxRegistration")
    .map((r) => suivre(r, "ID"))
    .find((id) => id && (id.getAttribute("schemeID") ?? "VA") === "VA");
  d.fournisseur_tva = sansBlancs(tva?.textContent ?? "");

  const reglement = suivre(transaction, "ApplicableHeaderTradeSettlement");
  d.devise = texteDe(reglement, "InvoiceCurrencyCode") || "EUR";
  const moyen = enfants(reglement, "SpecifiedTradeSettlementPaymentMeans").find((m) => suivre(m, "PayeePartyCreditorFinancialAccount"));
  d.iban = sansBlancs(texteDe(moyen ?? null, "PayeePartyCreditorFinancialAccount/IBANID"));
  d.bic = sansBlancs(texteDe(moyen ?? null, "PayeeSpecifiedCreditorFinancialInstitution/BICID"));
  d.echeance = dateDe(texteDe(reglement, "SpecifiedTradePaymentTerms/DueDateDateTime/DateTimeString"));

  const totaux = suivre(reglement, "SpecifiedTradeSettlementHeaderMonetarySummation");
  d.montant_ht = nombreDe(texteDe(totaux, "TaxBasisTotalAmount")) || nombreDe(texteDe(totaux, "LineTotalAmount"));
  d.tva = montantTva(enfants(totaux, "TaxTotalAmount"), d.devise, nombreDe);
  d.montant_ttc = nombreDe(texteDe(totaux, "GrandTotalAmount")) || arrondiCents(d.montant_ht + d.tva);

  d.lignes = enfants(transaction, "IncludedSupplyChainTradeLineItem").map((l): LigneLue => {
    const taux = texteDe(l, "SpecifiedLineTradeSettlement/ApplicableTradeTax/RateApplicablePercent");
    return {
      designation: texteDe(l, "SpecifiedTradeProduct/Name"),
      quantite: nombreDe(texteDe(l, "SpecifiedLineTradeDelivery/BilledQuantity")),
      montant_ht: nombreDe(texteDe(l, "SpecifiedLineTradeSettlement/SpecifiedTradeSettlementLineMonetarySummation/LineTotalAmount")),
      tva: taux === "" ? null : nombreDe(taux),
    };
  });
  return d;
}

function nombreTelQuel(texte: string): number {
  const n = texte === "" ? NaN : Number(texte);
  return Number.isFinite(n) ? n : 0;
}

export function lireUbl(racine: Element): DonneesFacture {
  const avoir = racine.localName === "CreditNote";
  const d: DonneesFacture = { ...donneesVides("ubl"), lu_auto: true };
  d.profil = profilFacture(texteDe(racine, "CustomizationID"));
  d.numero = texteDe(racine, "ID");
  d.type_document = avoir ? "avoir" : typeDocument(texteDe(racine, "InvoiceTypeCode"));
  d.date_facture = dateDe(texteDe(racine, "IssueDate"));
  d.echeance = dateDe(texteDe(racine, "DueDate") || texteDe(racine, "PaymentMeans/PaymentDueDate"));
  d.devise = texteDe(racine, "DocumentCurrencyCode") || "EUR";

  const vendeur = suivre(racine, "AccountingSupplierParty/Party");
  d.fournisseur_nom = texteDe(vendeur, "PartyLegalEntity/RegistrationName") || texteDe(vendeur, "PartyName/Name");
  identifiants(d, [
    ...enfants(vendeur, "PartyLegalEntity").flatMap((e) => enfants(e, "CompanyID")),
    ...enfants(vendeur, "PartyIdentification").flatMap((e) => enfants(e, "ID")),
    ...enfants(vendeur, "EndpointID"),
  ]);
  d.fournisseur_tva = sansBlancs(texteDe(vendeur, "PartyTaxScheme/CompanyID"));

  const moyen = enfants(racine, "PaymentMeans").find((m) => suivre(m, "PayeeFinancialAccount"));
  d.iban = sansBlancs(texteDe(moyen ?? null, "PayeeFinancialAccount/ID"));
  d.bic = sansBlancs(texteDe(moyen ?? null, "PayeeFinancialAccount/FinancialInstitutionBranch/ID"));

  const totaux = suivre(racine, "LegalMonetaryTotal");
  d.montant_ht = nombreDe(texteDe(totaux, "TaxExclusiveAmount")) || nombreDe(texteDe(totaux, "LineExtensionAmount"));
  d.tva = montantTva(
    enfants(racine, "TaxTotal").flatMap((t) => enfants(t, "TaxAmount")),
    d.devise,
    nombreTelQuel,
  );
  d.montant_ttc =
    nombreDe(texteDe(totaux, "TaxInclusiveAmount")) || nombreDe(texteDe(totaux, "PayableAmount")) || arrondiCents(d.montant_ht + d.tva);

  const [nomLigne, nomQuantite] = avoir ? ["CreditNoteLine", "CreditedQuantity"] : ["InvoiceLine", "InvoicedQuantity"];
  d.lignes = enfants(racine, nomLigne).map((l): LigneLue => {
    const taux = texteDe(l, "Item/ClassifiedTaxCategory/Percent");
    return {
      designation: texteDe(l, "Item/Name"),
      quantite: nombreDe(texteDe(l, nomQuantite)),
      montant_ht: nombreDe(texteDe(l, "LineExtensionAmount")),
      tva: taux === "" ? null : nombreDe(taux),
    };
  });
  return d;
}

/** The invoice data of a CII or UBL document, or null for any other text. */
export function lireXmlFacture(xml: string): DonneesFacture | null {
  if (DECLARATION_REFUSEE.test(xml)) return null;
  let document: Document;
  try {
    document = new DOMParser().parseFromString(xml, "application/xml");
  } catch {
    return null;
  }
  if (document.getElementsByTagName("parsererror").length > 0) return null;
  const racine = document.documentElement;
  if (!racine) return null;
  if (racine.localName === "CrossIndustryInvoice") return lireCii(racine);
  if (racine.localName === "Invoice" || racine.localName === "CreditNote") return lireUbl(racine);
  return null;
}
