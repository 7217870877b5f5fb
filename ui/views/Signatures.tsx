// The signatures app: the signature requests, and its e-invoicing tab.
import { PageFactureElectronique } from "./factureElectronique/PageFactureElectronique";
import { PageSignatures } from "./signatures/PageSignatures";

export { PageFactureElectronique, PageSignatures };
export { BadgeSignature } from "./signatures/BadgeSignature";
export { DetailSignature } from "./signatures/DetailSignature";
export { FaireSigner, type DevisASigner, type ProprietesFaireSigner } from "./partages/FaireSigner";
export { lienSignature, PAGE_SIGNATURE } from "./signatures/modele";
export { pdfPreuveSignature } from "../pdf/preuveSignature";

export default function VueSignatures({ ouvrir }: { ouvrir?: string }) {
  if (ouvrir === "facture-electronique") return <PageFactureElectronique />;
  return <PageSignatures />;
}
