// The customer of a deal, typed with suggestions among the firm's contacts that are not suppliers;
// a name that matches nobody can become a new customer sheet at once.
import { useId, useMemo, useState } from "react";
import { inserer } from "../../donnees";
import { texteErreur } from "../../donnees/fichiers";
import { Bouton, toast, useContexte } from "../../kit";
import { nomClient, type ClientAffaire } from "./affaires";
import styles from "./affaires.module.css";

const SUGGESTIONS_MAX = 3000;

export const libelleClient = (c: ClientAffaire) => (c.societe && c.nom ? `${c.societe} — ${c.nom}` : nomClient(c));

export function ChoixClient({
  clients,
  valeur,
  onChange,
}: {
  clients: ClientAffaire[];
  valeur: string | null;
  onChange: (id: string | null) => void;
}) {
  const { entreprise } = useContexte();
  const liste = useId();
  const choix = useMemo(() => clients.filter((c) => c.type !== "fournisseur").slice(0, SUGGESTIONS_MAX), [clients]);
  const actuel = choix.find((c) => c.id === valeur);
  const [texte, setTexte] = useState(actuel ? libelleClient(actuel) : "");
  const [enCours, setEnCours] = useState(false);

  function saisir(t: string) {
    setTexte(t);
    if (!t.trim()) return onChange(null);
    const trouve = choix.find((c) => libelleClient(c) === t);
    if (trouve) onChange(trouve.id);
  }

  async function creer() {
    if (!entreprise) return;
    const nom = texte.trim();
    setEnCours(true);
    try {
      const cree = await inserer<ClientAffaire>("contacts", { entreprise_id: entreprise.id, type: "client", nom });
      onChange(cree.id);
      toast(`Fiche « ${nom} » créée dans Clients`);
    } catch (e) {
      toast(texteErreur(e));
    } finally {
      setEnCours(false);
    }
  }

  const inconnu = texte.trim() !== "" && !choix.some((c) => libelleClient(c) === texte);
  return (
    <div className={styles.choixClient}>
      <input list={liste} value={texte} placeholder="Nom du client" onChange={(e) => saisir(e.target.value)} />
      <datalist id={liste}>
        {choix.map((c) => (
          <option key={c.id} value={libelleClient(c)} />
        ))}
      </datalist>
      {inconnu && (
        <Bouton taille="petit" icone="plus" disabled={enCours} onClick={() => void creer()}>
          Créer « {texte.trim().slice(0, 24)} »
        </Bouton>
      )}
    </div>
  );
}
