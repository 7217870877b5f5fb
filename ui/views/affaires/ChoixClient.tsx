// The customer of a deal, typed with suggestions among the firm's contacts that are not suppliers;
// a name that matches nobody unlinks the one chosen before, and can become a new customer sheet at once.
import { useId, useMemo, useState } from "react";
import { Bouton, useAction, useContexte } from "../../kit";
import { nomClient, type ClientAffaire } from "./affaires";
import { creerClient } from "./ecritures";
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
  // The sheet made here counts as known at once, before the contacts are read again.
  const [cree, setCree] = useState<ClientAffaire | null>(null);
  const choix = useMemo(() => {
    const connus = clients.filter((c) => c.type !== "fournisseur").slice(0, SUGGESTIONS_MAX);
    return cree && !connus.some((c) => c.id === cree.id) ? [...connus, cree] : connus;
  }, [clients, cree]);
  const actuel = choix.find((c) => c.id === valeur);
  const [texte, setTexte] = useState(actuel ? libelleClient(actuel) : "");
  const { enCours, agir } = useAction();

  function saisir(t: string) {
    setTexte(t);
    const trouve = t.trim() ? choix.find((c) => libelleClient(c) === t) : undefined;
    if (trouve) onChange(trouve.id);
    else if (valeur !== null) onChange(null);
  }

  async function creer() {
    if (!entreprise) return;
    const nom = texte.trim();
    await agir(async () => {
      const fiche = await creerClient(entreprise.id, nom);
      setCree(fiche);
      setTexte(libelleClient(fiche));
      onChange(fiche.id);
    }, `Fiche « ${nom} » créée dans Clients`);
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
