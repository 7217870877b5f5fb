// The order drawer, editor, sending and reception dialogs, shared by the orders and suppliers views:
// at most one of each is open; saving, sending and receiving end on the order's drawer.
import { useState, type ReactNode } from "react";
import { jourIso } from "../../kit";
import { dansJours, type BonEdite } from "./bons";
import { EditeurBon, nouveauBon } from "./EditeurBon";
import { EnvoiBon } from "./EnvoiBon";
import { FicheBon } from "./FicheBon";
import { ReceptionBon } from "./ReceptionBon";
import type { Achats } from "./useAchats";
import type { BonCommande, LigneBon } from "../../donnees/lignes";

export interface DialoguesBons {
  nouveau: (fournisseurId?: string | null, lignes?: LigneBon[]) => void;
  ouvrir: (b: BonCommande) => void;
  elements: ReactNode;
}

export function useDialoguesBons(achats: Achats): DialoguesBons {
  const [editeur, setEditeur] = useState<BonEdite | null>(null);
  const [fiche, setFiche] = useState<string | null>(null);
  const [envoi, setEnvoi] = useState<string | null>(null);
  const [reception, setReception] = useState<string | null>(null);
  const trouver = (id: string | null) => (id ? achats.bons.find((b) => b.id === id) : undefined);

  const refaire = (b: BonCommande) => {
    const delai = b.fournisseur_id ? achats.conditions.get(b.fournisseur_id)?.delai_jours : null;
    setFiche(null);
    setEditeur({
      ...nouveauBon(
        achats,
        b.fournisseur_id,
        b.lignes.map((l) => ({ ...l, recu: 0 })),
      ),
      attendu_le: delai ? dansJours(jourIso(), delai) : null,
    });
  };

  const ficheOuverte = trouver(fiche);
  const envoiOuvert = trouver(envoi);
  const receptionOuverte = trouver(reception);
  const elements = (
    <>
      {ficheOuverte && (
        <FicheBon
          bon={ficheOuverte}
          achats={achats}
          onFermer={() => setFiche(null)}
          onModifier={(b) => {
            setFiche(null);
            setEditeur(b);
          }}
          onEnvoyer={(b) => setEnvoi(b.id)}
          onRecevoir={(b) => setReception(b.id)}
          onRefaire={refaire}
        />
      )}
      {editeur && (
        <EditeurBon
          initial={editeur}
          achats={achats}
          onFermer={() => setEditeur(null)}
          onEnregistre={(b, envoyer) => {
            setEditeur(null);
            if (envoyer) setEnvoi(b.id);
            else setFiche(b.id);
          }}
        />
      )}
      {envoiOuvert && (
        <EnvoiBon
          bon={envoiOuvert}
          achats={achats}
          onFermer={() => setEnvoi(null)}
          onEnvoye={() => {
            setEnvoi(null);
            setFiche(envoiOuvert.id);
          }}
        />
      )}
      {receptionOuverte && (
        <ReceptionBon
          bon={receptionOuverte}
          onFermer={() => setReception(null)}
          onRecu={() => {
            setReception(null);
            setFiche(receptionOuverte.id);
          }}
        />
      )}
    </>
  );
  return {
    nouveau: (fournisseurId = null, lignes) => setEditeur(nouveauBon(achats, fournisseurId, lignes)),
    ouvrir: (b) => setFiche(b.id),
    elements,
  };
}
