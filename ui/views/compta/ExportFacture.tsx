// The saved invoice's electronic forms: the Factur-X PDF (the invoice carrying its data) and the CII
// XML alone. What the invoice lacks is said before anything is built.
import { useState } from "react";
import { Bouton } from "../../kit/Bouton";
import { toast } from "../../kit/toast";
import { enregistrerCii, enregistrerFacturX } from "../../pdf/exportFacture";
import type { EntreprisePdf } from "../../pdf/facture";
import type { DocumentVente } from "../../ventes/documents";
import type { DocumentPrecedent } from "../../ventes/factureElectronique";
import styles from "./compta.module.css";

export const FACTURX_ENREGISTREE = "Factur-X enregistrée (PDF + données)";
export const CII_ENREGISTRE = "XML de la facture enregistré";

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

export function ExportFacture({ entreprise, document, precedent }: {
  entreprise: EntreprisePdf;
  document: DocumentVente;
  precedent: DocumentPrecedent | null;
}) {
  const [enCours, setEnCours] = useState(false);
  const lancer = async (enregistrer: () => Promise<string | null>, succes: string) => {
    setEnCours(true);
    try {
      if (await enregistrer()) toast(succes);
    } catch (e) {
      toast(message(e));
    } finally {
      setEnCours(false);
    }
  };
  return (
    <div className={styles.exportFacture}>
      {document.type === "facture" && (
        <Bouton icone="telecharger" disabled={enCours}
          onClick={() => void lancer(() => enregistrerFacturX(entreprise, document, precedent), FACTURX_ENREGISTREE)}>
          Télécharger en Factur-X
        </Bouton>
      )}
      <Bouton icone="telecharger" disabled={enCours}
        onClick={() => void lancer(() => enregistrerCii(entreprise, document, precedent), CII_ENREGISTRE)}>
        Télécharger le XML seul (CII)
      </Bouton>
    </div>
  );
}
