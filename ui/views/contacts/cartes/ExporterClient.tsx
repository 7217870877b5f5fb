// The button that exports one customer's data, for the firm's admins only.
import { useState } from "react";
import { Bouton, Modale, toast, useContexte } from "../../../kit";
import { commandesNatives, texteErreur } from "../../../donnees";
import { exporterClient, nomArchiveClient, nomPersonne } from "./exportClient";
import type { Contact } from "../../../donnees/lignes";

export function ExporterClient({ contact, taille }: { contact: Contact; taille?: "petit" | "grand" | "large" }) {
  const { admin, entreprise } = useContexte();
  const [etape, setEtape] = useState<string | null>(null);
  if (!admin || !entreprise) return null;
  const personne = nomPersonne(contact);

  const exporter = async () => {
    try {
      const chemin = await commandesNatives.systeme.enregistrer({
        defaultPath: nomArchiveClient(contact),
        filters: [{ name: "Archive ZIP", extensions: ["zip"] }],
      });
      if (!chemin) return;
      setEtape("Préparation");
      await exporterClient(contact, entreprise, chemin, setEtape);
    } catch (e) {
      toast(texteErreur(e));
    } finally {
      setEtape(null);
    }
  };

  return (
    <>
      <Bouton
        icone="telecharger"
        taille={taille}
        disabled={etape !== null}
        title={`Toutes les données de ${personne} (droit d'accès RGPD) : CSV, JSON et documents`}
        onClick={() => void exporter()}
      >
        Exporter ses données
      </Bouton>
      {etape !== null && (
        <Modale titre={`Données de ${personne}`} onFermer={() => {}}>
          <p className="doux">{etape}</p>
        </Modale>
      )}
    </>
  );
}
