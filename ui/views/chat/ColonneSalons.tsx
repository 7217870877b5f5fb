// The room column: the rooms with their unread counts and menu, and the team.
import { useRef, useState, type MouseEvent } from "react";
import { createPortal } from "react-dom";
import type { ChatSalon } from "../../donnees/lignes";
import { Avatar, Bouton, confirmer, Icone, toast, useContexte, useFermeture } from "../../kit";
import { supprimerSalon } from "./ecritures";
import { estGeneral, texteCompteNonLus, trierSalons } from "./regles";
import styles from "./chat.module.css";

const MARGE_MENU = 8;
const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

interface MenuSalon {
  salon: ChatSalon;
  x: number;
  y: number;
}

export function ColonneSalons({
  salons,
  charge,
  ouvert,
  comptes,
  onOuvrir,
  onNouveau,
  onModifier,
  onSupprime,
}: {
  salons: ChatSalon[];
  charge: boolean;
  ouvert: string | null;
  comptes: Map<string, number>;
  onOuvrir: (id: string) => void;
  onNouveau: () => void;
  onModifier: (salon: ChatSalon) => void;
  onSupprime: (salon: ChatSalon) => void;
}) {
  const { membres, session } = useContexte();
  const [menu, setMenu] = useState<MenuSalon | null>(null);
  const zone = useRef<HTMLDivElement>(null);
  useFermeture(!!menu, () => setMenu(null), { zones: [zone] });

  const ouvrirMenu = (salon: ChatSalon, e: MouseEvent) => {
    e.preventDefault();
    e.stopPropagation();
    const x = Math.min(Math.max(MARGE_MENU, e.clientX), window.innerWidth - 180 - MARGE_MENU);
    const y = Math.min(Math.max(MARGE_MENU, e.clientY), window.innerHeight - 90 - MARGE_MENU);
    setMenu({ salon, x, y });
  };

  async function supprimer(salon: ChatSalon) {
    setMenu(null);
    if (!(await confirmer(`Supprimer le salon « ${salon.nom} » et tous ses messages ? C'est définitif.`))) return;
    try {
      await supprimerSalon(salon);
      onSupprime(salon);
      toast("Salon supprimé");
    } catch (e) {
      toast(message(e));
    }
  }

  const equipe = membres.filter((m) => m.profils);
  return (
    <aside className={styles.colonne}>
      <div className={styles.colonneTete}>
        <strong>Salons</strong>
      </div>
      <nav aria-label="Salons" className={styles.salons}>
        {!charge ? (
          <p className="doux">Chargement…</p>
        ) : salons.length === 0 ? (
          <p className="doux">Aucun salon pour l'instant.</p>
        ) : (
          trierSalons(salons).map((s) => {
            const n = s.id === ouvert ? 0 : (comptes.get(s.id) ?? 0);
            return (
              <div
                key={s.id}
                className={s.id === ouvert ? `${styles.salon} ${styles.salonActif}` : styles.salon}
                onContextMenu={(e) => ouvrirMenu(s, e)}
              >
                <button
                  type="button"
                  className={styles.salonNom}
                  aria-current={s.id === ouvert || undefined}
                  onClick={() => onOuvrir(s.id)}
                >
                  <span className={styles.diese}>#</span>
                  <span className={n > 0 ? styles.gras : undefined}>{s.nom}</span>
                  {n > 0 && (
                    <span className={styles.compte} aria-label={`${n} non lus`}>
                      {texteCompteNonLus(n)}
                    </span>
                  )}
                </button>
                <button
                  type="button"
                  className={styles.salonOptions}
                  aria-label={`Options du salon ${s.nom}`}
                  onClick={(e) => ouvrirMenu(s, e)}
                >
                  ⋯
                </button>
              </div>
            );
          })
        )}
      </nav>
      {charge && (
        <Bouton taille="petit" variante="discret" icone="plus" className={styles.nouveauSalon} onClick={onNouveau}>
          Nouveau salon
        </Bouton>
      )}
      <div className={styles.colonneTete}>
        <strong>Équipe</strong>
      </div>
      <ul className={styles.equipe}>
        {equipe.map((m) => (
          <li key={m.user_id}>
            <Avatar nom={m.profils?.nom} couleur={m.profils?.couleur} taille={22} />
            <span>{m.profils?.nom || m.profils?.email}</span>
            {m.user_id === session?.user.id && <span className="doux">toi</span>}
          </li>
        ))}
      </ul>
      {menu &&
        createPortal(
          <div ref={zone} className="menu-actions" role="menu" style={{ position: "fixed", left: menu.x, top: menu.y, minWidth: 180 }}>
            <button
              type="button"
              role="menuitem"
              className="menu-item"
              onClick={() => {
                setMenu(null);
                onModifier(menu.salon);
              }}
            >
              <Icone nom="crayon" taille={16} />
              <span className="menu-nom">Renommer</span>
            </button>
            {!estGeneral(menu.salon) && (
              <button type="button" role="menuitem" className="menu-item danger" onClick={() => void supprimer(menu.salon)}>
                <Icone nom="poubelle" taille={16} />
                <span className="menu-nom">Supprimer</span>
              </button>
            )}
          </div>,
          document.body,
        )}
    </aside>
  );
}
