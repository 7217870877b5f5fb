// The signatures app: its e-invoicing tab; the list of signature requests comes in a later version.
import { Page } from "../kit/cadres";
import { Vide } from "../kit/Vide";
import { PageFactureElectronique } from "./factureElectronique/PageFactureElectronique";

export { PageFactureElectronique };

export default function VueSignatures({ ouvrir }: { ouvrir?: string }) {
  if (ouvrir === "facture-electronique") return <PageFactureElectronique />;
  return (
    <Page titre="Signatures">
      <Vide icone="signature" titre="Signatures" texte="Cet écran arrive dans une prochaine version." />
    </Page>
  );
}
