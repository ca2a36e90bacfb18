/*
 * Keeps a singly linked chain in which each node owns the next one: append deep-copies a tableau
 * to the tail, removeFirst frees the head, and both leave head and tail null together.
 */
#include "qp/tableau_queue.h"

#include <utility>

namespace shipopt::detail {

void TableauQueue::append(const Tableau& tableau) {
  auto node = std::make_unique<TableauNode>();
  node->tableau.copyFrom(tableau);
  TableauNode* added = node.get();
  if (tail == nullptr) {
    head = std::move(node);
  } else {
    tail->next = std::move(node);
  }
  tail = added;
}

void TableauQueue::clear() {
  // Unlink iteratively: a long chain would otherwise be destroyed recursively.
  std::unique_ptr<TableauNode> node = std::move(head);
  while (node) node = std::move(node->next);
  tail = nullptr;
}

void TableauQueue::assign(const TableauQueue& other) {
  if (&other == this) return;
  clear();
  for (const TableauNode* node = other.head.get(); node != nullptr; node = node->next.get()) {
    append(node->tableau);
  }
}

void TableauQueue::removeFirst() {
  std::unique_ptr<TableauNode> first = std::move(head);
  // Moving next out first means that only this node is freed when first goes out of scope.
  head = std::move(first->next);
  if (!head) tail = nullptr;
}

}  // namespace shipopt::detail
