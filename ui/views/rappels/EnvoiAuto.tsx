// The background sender, mounted by the main screen on every computer: while automatic reminders
// are on and a mailbox is connected here, it asks the service for the reminders due (each handed
// to one computer only) and mails them, at start, every two minutes and whenever the queue changes.
import { useEffect, useRef, useState } from "react";
import { invalider, useNombre } from "../../donnees";
import { useBoiteMail } from "../../donnees/boitesMail";
import { useContexte } from "../../kit";
import { useReglagesRappels } from "../partages/rappels/reglages";
import { passeRappels } from "../partages/rappels/envoi";

const INTERVALLE = 120_000;

export function EnvoiAutoRappels() {
  const { entreprise } = useContexte();
  const e = entreprise?.id ?? null;
  const { reglages } = useReglagesRappels(e);
  const { compte, cle } = useBoiteMail(useContexte().entreprise?.slug);
  const enAttente = useNombre("rappels_envois", e, { filtre: (q) => q.eq("statut", "a_envoyer"), cle: "rappels-a-envoyer" });
  const [tour, setTour] = useState(0);
  const envoiEnCours = useRef(false);

  useEffect(() => {
    const minuterie = setInterval(() => setTour((t) => t + 1), INTERVALLE);
    return () => clearInterval(minuterie);
  }, []);

  useEffect(() => {
    if (!entreprise || !reglages.actif || !compte || !cle || envoiEnCours.current) return;
    envoiEnCours.current = true;
    void passeRappels({ id: entreprise.id, nom: entreprise.nom, adresse: entreprise.adresse as string | null }, reglages, cle).finally(
      () => {
        envoiEnCours.current = false;
        invalider("rappels_envois");
        invalider("evenements");
      },
    );
  }, [entreprise, reglages, compte, cle, tour, enAttente.nombre]);

  return null;
}
