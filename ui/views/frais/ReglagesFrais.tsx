// The admins' settings of the expense notes: who validates besides the admins, and the mileage scale.
import { useState } from "react";
import { commandesNatives } from "../../donnees/commandesNatives";
import { Bouton, Modale, toast, useContexte } from "../../kit";
import { messageEchec } from "../partages/temps/libelles";
import { enregistrerValideurs } from "./ecritures";
import type { DonneesFrais } from "./useFrais";
import styles from "./frais.module.css";

export const SOURCE_BAREME = "https://www.service-public.fr/particuliers/vosdroits/F2541";

export function ReglagesFrais({ f, onFermer }: { f: DonneesFrais; onFermer: () => void }) {
  const { entreprise, membres } = useContexte();
  const [choisis, setChoisis] = useState<string[]>(f.reglages?.valideurs ?? []);
  const nonAdmins = membres.filter((m) => m.role !== "admin");
  const enregistrer = async () => {
    if (!entreprise) return;
    try {
      await enregistrerValideurs(entreprise.id, choisis);
      toast("Réglages enregistrés");
      onFermer();
    } catch (e) {
      toast(messageEchec(e));
    }
  };
  const basculer = (id: string) => setChoisis((c) => (c.includes(id) ? c.filter((x) => x !== id) : [...c, id]));
  return (
    <Modale
      titre="Réglages des notes de frais"
      onFermer={onFermer}
      pied={
        <Bouton variante="principal" onClick={() => void enregistrer()}>
          Enregistrer
        </Bouton>
      }
    >
      <div className={styles.formulaire}>
        <h3>Qui valide et rembourse</h3>
        <p className="doux">
          Les admins valident toujours. Tu peux confier la validation à d'autres membres : ils verront alors toutes les notes de l'équipe.
          Personne ne valide sa propre note (sauf un admin).
        </p>
        {nonAdmins.length === 0 ? (
          <p className="doux">Il n'y a que des admins dans l'équipe.</p>
        ) : (
          nonAdmins.map((m) => (
            <label key={m.user_id}>
              <input type="checkbox" checked={choisis.includes(m.user_id)} onChange={() => basculer(m.user_id)} />{" "}
              {m.profils?.nom || m.profils?.email || "Sans nom"}
            </label>
          ))
        )}
        <h3>Barème kilométrique</h3>
        <p className="doux">
          Les trajets sont calculés avec le barème officiel de l'administration fiscale (barème 2026, revenus 2025), +20 % pour une voiture
          100 % électrique. Il est mis à jour par Vestrio quand l'État le change.
        </p>
        <div>
          <Bouton variante="discret" onClick={() => void commandesNatives.systeme.ouvrirUrl(SOURCE_BAREME).catch(() => null)}>
            Voir la source
          </Bouton>
        </div>
      </div>
    </Modale>
  );
}
