// The button that exports one customer's data, for the firm's admins only.
import { useState } from "react";
import { agirAvecToast, Bouton, useContexte } from "../../kit";
import type { Contact } from "../../donnees/lignes";
import { Avancement } from "./Avancement";
import { choisirEmplacement, sauvegardePrete, type EntrepriseSauvegardee, type Progres } from "./sauvegarder";
import { exporterClient, nomArchiveClient, nomPersonne } from "./exportClient";

export function ExporterClient({
  contact,
  taille,
  variante = "normal",
}: {
  contact: Contact;
  taille?: "petit" | "grand" | "large";
  variante?: "normal" | "principal" | "discret";
}) {
  const { admin, entreprise } = useContexte();
  const [progres, setProgres] = useState<Progres | null>(null);
  if (!admin || !entreprise) return null;
  const personne = nomPersonne(contact);
  const firme = entreprise as EntrepriseSauvegardee;

  const exporter = async () => {
    await agirAvecToast(async () => {
      const chemin = await choisirEmplacement(firme, nomArchiveClient(contact));
      if (chemin === false) return;
      setProgres({ etape: "Préparation", fait: 0, total: 1 });
      sauvegardePrete(await exporterClient(firme, contact, { chemin, progres: setProgres }));
    });
    setProgres(null);
  };

  return (
    <>
      <Bouton
        icone="telecharger"
        taille={taille}
        variante={variante}
        disabled={progres !== null}
        title={`Toutes les données de ${personne} (droit d'accès RGPD) : CSV, JSON et documents`}
        onClick={() => void exporter()}
      >
        Exporter ses données
      </Bouton>
      {progres && <Avancement titre={`Données de ${personne}`} p={progres} />}
    </>
  );
}
